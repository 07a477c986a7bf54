#pragma once

namespace waves::testing {

/// Whether this build runs under AddressSanitizer, which reserves far more address space than any limit allows
/// and holds freed memory back, so that resident memory grows by design.
constexpr bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace waves::testing
