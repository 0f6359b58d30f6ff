// (being written)
#pragma once

#include "platform/classes/Object.h"
