// The whole run: start-up, the deck, the end. Returns only through exit.
#pragma once

int runSignfound();
