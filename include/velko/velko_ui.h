/* Velko Manager: the plug-in UI interface.
 *
 * The tables of GUI operations a plug-in reaches through the views its
 * drawing callbacks receive (overlay_ui and manager_ui get a region view).
 * One header per family of tables, all included here; base.h holds the
 * calling form, the result types and the ownership rules they share. */
#ifndef VELKO_UI_H
#define VELKO_UI_H

#include "velko/ui/base.h"
#include "velko/ui/text.h"
#include "velko/ui/input.h"
#include "velko/ui/style.h"
#include "velko/ui/containers.h"
#include "velko/ui/menus.h"
#include "velko/ui/response.h"
#include "velko/ui/region.h"
#include "velko/ui/painter.h"
#include "velko/ui/widgets.h"

#endif /* VELKO_UI_H */
