/* The host header as a C host includes it: what it leaves defined behind it. */
#include "libtavorn_pc_sdk.h"

int tavorn_header_leaves_check_macro(void) {
#ifdef TAVORN_STATIC_ASSERT
    return 1;
#else
    return 0;
#endif
}
