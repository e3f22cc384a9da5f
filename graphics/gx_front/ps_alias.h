// Gives a member its paired-single name as a second symbol of the same code, for
// members whose paired-single results equal the plain ones.
#pragma once

#define GXMATH_PS_ALIAS(ps_name, plain_name)                                                       \
    extern "C" decltype(plain_name) ps_name __attribute__((alias(#plain_name)))
