// What every part of the page uses: elements by id, counted words, the
// status line (a live region) and the list of a refused file's or a save's
// messages. Every text from a deck, a table or a file name is put in as
// text (textContent, value), never as HTML.
/* exported byId, counted, setStatus, showMessages, fromTemplate, pastLatin1 */

const byId = (id) => document.getElementById(id);

// "1 sign", "2 signs".
const counted = (n, word, plural) => n + ' ' + (n === 1 ? word : plural || word + 's');

// The same words said again are left as they are: no layout, no announcement.
function setStatus(text, isError) {
  const status = byId('status');
  if (status.textContent !== text) status.textContent = text;
  const className = isError ? 'error' : '';
  if (status.className !== className) status.className = className;
}

// The messages of a program that wrote nothing, under the status; none
// clears them.
function showMessages(messages) {
  const list = byId('messages');
  list.replaceChildren(...(messages || []).map((text) => {
    const item = document.createElement('li');
    item.textContent = text;
    return item;
  }));
  list.hidden = list.children.length === 0;
}

// A copy of a <template>'s first element.
const fromTemplate = (id) => byId(id).content.firstElementChild.cloneNode(true);

// A card holds bytes: a character past Latin-1 has none. The first such of
// `text`, or undefined.
const pastLatin1 = (text) => [...text].find((c) => c.codePointAt(0) > 0xff);
