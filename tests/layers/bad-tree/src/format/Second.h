#pragma once
#include "format/First.h"
