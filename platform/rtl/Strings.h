// (being written)
#pragma once

#include "platform/rtl/System.h"
