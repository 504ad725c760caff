// A lower layer that reaches up.
#include "builder/BuildSetup.h"
