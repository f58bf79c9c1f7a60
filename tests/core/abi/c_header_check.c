/* c_header_check.c — corvel_core.h, with the table it includes, is a plain C99 header. */
#include "abi/corvel_core.h"

/* Every constant the header makes of corvel_abi.def is a C integer constant expression. */
typedef char token_kinds_are_constants[CV_TOKEN_PIECE > CV_TOKEN_IDENT ? 1 : -1];
typedef char delimiters_are_constants[CV_DELIM_NONE > CV_DELIM_PAREN ? 1 : -1];
typedef char flags_are_constants[(CV_FLAG_JOINT & CV_FLAG_VERBATIM) == 0 ? 1 : -1];
typedef char macros_are_constants[CV_MACRO_ULE_DERIVE == 0 ? 1 : -1];
