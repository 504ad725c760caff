// A converter that reaches for a window class.
#include "ui/texts/MessagesPage.h"
