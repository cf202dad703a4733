// CoinPanel has no behaviour of its own: the game manager fills its coin text.
#include "shell/CoinPanel.h"
