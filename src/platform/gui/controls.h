#pragma once

// Every control family of the platform in one include.

#include "platform/gui/control.h"
#include "platform/gui/edits.h"
#include "platform/gui/statics.h"
#include "platform/gui/buttons.h"
#include "platform/gui/listboxes.h"
#include "platform/gui/listview.h"
#include "platform/gui/treeview.h"
#include "platform/gui/tabcontrol.h"
#include "platform/gui/calendar.h"
#include "platform/gui/spinners.h"
