// The class library in one include: lists, string lists, collections, streams, the component
// model, run-time type information and component streaming.
#pragma once

#include "platform/classes/Object.h"
#include "platform/classes/Interfaces.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Collections.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
