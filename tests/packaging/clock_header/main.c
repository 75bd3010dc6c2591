/* SPDX-License-Identifier: MIT */
#include "pll.h"

#include <stdio.h>

/* The #defines as the header writes them: two hexadecimal digits. */
int main(void) {
    printf("#define K7_PLL_SYNR 0x%02X\n", (unsigned)K7_PLL_SYNR);
    printf("#define K7_PLL_REFDV 0x%02X\n", (unsigned)K7_PLL_REFDV);
    printf("#define K7_PLL_POSTDIV 0x%02X\n", (unsigned)K7_PLL_POSTDIV);
#ifdef K7_PLL_FDIV
    printf("#define K7_PLL_FDIV 0x%02X\n", (unsigned)K7_PLL_FDIV);
#endif
    return 0;
}
