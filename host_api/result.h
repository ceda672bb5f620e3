// HRESULT, the result of a component operation that can fail. Windows' own numbers are kept on
// every system, so a code in a log or a test reads the same everywhere.
#pragma once

#include <cstdint>

namespace quorbelix {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);

}  // namespace quorbelix
