/*
 * The page's entry points, each null until a console page installs it.
 */
#include "controller/status_page_hooks.h"

statusPageHooks statusPage;
