#include "controller/page_window_lock.h"

std::timed_mutex pageWindowLock;
