#pragma once
#include "format/Second.h"
