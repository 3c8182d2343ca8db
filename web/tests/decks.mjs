// Random and nasty decks and tables for the comparisons, from a seed: the
// same seed gives the same files. Most decks are keyed as engineers key
// them, with the slips the checker looks for; the rest are any bytes.
export function randomOf(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    below: (n) => Math.floor(next() * n),
    pick: (list) => list[Math.floor(next() * list.length)],
    chance: (p) => next() < p,
  };
}

// A value keyed in a field of `width` columns, in one of the ways a deck
// holds numbers, right or wrong.
function keyed(r, value, width) {
  const forms = [
    () => value.toFixed(r.below(4)),
    () => value.toFixed(2),
    () => String(Math.round(value)),                       // no point: implied decimals
    () => value.toExponential(r.below(3)).toUpperCase(),   // 1.5E+2
    () => value.toExponential(1).replace('e+', 'E').replace('e-', 'E-'),
    () => '-' + value.toFixed(1),
    () => '',                                              // blank
    () => '.' + String(r.below(1000)),
    () => r.pick(['*K7', '1 2.5', '1,5', '12.5.1', '+3.0', '0x10', 'NaN', '1E39', '1E-45', '\t4.0', '99999999', '-0', '3.0D2', '1e', '--1']),
    () => String(value * 1e6),
    () => (value / 1000).toPrecision(7),
  ];
  let text = (r.chance(0.75) ? forms[r.below(2)] : r.pick(forms))();
  if (text.length > width && r.chance(0.7)) text = text.slice(0, width);
  const pad = r.chance(0.9) ? width - text.length : r.below(3);
  return pad > 0 ? ' '.repeat(pad) + text : text;
}

function soilCard(r) {
  return keyed(r, r.pick([0, 20, 25, 30, 32.5, 34, 38, 45, 60]), 7) + keyed(r, r.pick([0, 0, 100, 400, 1500, 5000]), 9) +
         keyed(r, r.pick([90, 110, 115, 120, 125, 150, 0]), 8) + keyed(r, r.pick([1.5, 2, 2.5, 3, 0, 1]), 6);
}

function signCard(r) {
  let card = keyed(r, r.next() * 400, 5) + keyed(r, 5 + r.next() * 40, 7) + keyed(r, r.pick([0, 2, 3, 4, 6, 9, -1]), 7) +
             keyed(r, r.pick([20, 25, 30, 45, 90]), 8) + keyed(r, r.pick([0, 2, 2.5, 3, 3.5, 4]), 6);
  if (r.chance(0.7)) card += keyed(r, r.pick([0, 0, 5, 6, 8, 10, 40]), 7);
  return card;
}

function controlCard(r, problem) {
  const code = r.chance(0.95) ? 'K71' : r.pick(['k71', 'K72', 'K7 ', '   ']);
  const number = String(problem).padStart(4, '0');
  return (r.chance(0.97) ? '*' : ' ') + code + (r.chance(0.95) ? number : r.pick(['01 1', 'ABCD', '    '])) +
         r.pick(['SAND', 'STIFF CLAY - BORING B-7', 'OVERHEAD SIGN BRIDGE, MAIN ST.', '<b>"title"</b> & \'x\'', '']);
}

function junkLine(r) {
  const length = r.below(120);
  let text = '';
  for (let i = 0; i < length; ++i) text += String.fromCharCode(r.chance(0.8) ? 32 + r.below(95) : r.below(256));
  return text;
}

// One deck as bytes (a latin1 string: one character a byte).
export function deckText(r) {
  if (r.chance(0.04)) {
    // Any bytes at all.
    let text = '';
    const length = r.below(2000);
    for (let i = 0; i < length; ++i) text += String.fromCharCode(r.below(256));
    return text;
  }
  const lines = [];
  if (r.chance(0.5)) lines.push('SIGN FOUNDATIONS - GENERATED DECK', '');
  const problems = 1 + r.below(4);
  for (let p = 1; p <= problems; ++p) {
    lines.push(controlCard(r, p));
    if (r.chance(0.97)) lines.push(soilCard(r));
    const signs = r.below(8);
    for (let s = 0; s < signs; ++s) lines.push(r.chance(0.03) ? junkLine(r) : signCard(r));
    if (r.chance(0.93)) lines.push(r.pick(['99999', '99999', '99999', '99999.', ' 99999', '9999']));
    if (r.chance(0.2)) lines.push('NEXT PROBLEM: COMMENT CARD ' + r.below(100));
  }
  const ending = r.chance(0.15) ? '\r\n' : '\n';
  let text = lines.join(ending);
  if (r.chance(0.8)) text += ending;
  if (r.chance(0.03)) text += '\x1a';
  return text;
}

// A CSV table of signs with the columns signfound-deck reads, its values
// mostly plain, some nasty.
export function tableText(r) {
  const header = 'problem,title,friction_angle,cohesion,unit_weight,safety_factor,area,height,start_depth,intensity,k,target_base';
  const value = (v) => r.chance(0.9) ? String(v) : r.pick(['', 'x', '1e39', '-0', '1E-45', '3.4028236e38', '0.1000000000000000055', ' 7 ', '"1,5"', 'nan', 'inf', '12345678901', String(v) + '0000001']);
  const rows = [header];
  const count = 1 + r.below(12);
  for (let i = 0; i < count; ++i) {
    const problem = String(1 + r.below(3)).padStart(4, '0');
    rows.push([problem, r.pick(['SAND', '"CLAY, STIFF"', '"a ""quoted"" title"', '']), value(r.pick([30, 32.5, 34.123, 0.0032])),
               value(r.pick([0, 400, 1500.25])), value(r.pick([115, 120.5])), value(r.pick([2, 2.5])),
               value(Math.round(r.next() * 40000) / 100), value(Math.round(r.next() * 4000) / 100), value(r.pick([3, 4, 6.25])),
               value(r.pick([25, 30])), value(r.pick([3, 2.5, 0])), value(r.pick([0, 6, 7.125]))].join(','));
  }
  return rows.join(r.chance(0.2) ? '\r\n' : '\n') + '\n';
}
