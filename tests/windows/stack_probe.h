// Calls a __stdcall function the way a 32-bit host does, pushing its arguments, and
// measures how far the stack pointer moved across the call. A __stdcall function removes
// exactly its own arguments, so the move is 0; a function of another convention, or one
// that takes a different number of argument bytes, leaves a difference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tolvan::testing {

struct TProbeResult {
  std::uint32_t eax;       // the function's result register
  std::int32_t esp_moved;  // how far the stack pointer ended from where it should; 0 is right
};

// Pushes args[count - 1] .. args[0], calls fn and gives its eax; *esp_moved receives the
// stack pointer after the call less the one before the pushes: negative when arguments
// were left on the stack.
extern "C" std::uint32_t TolvanProbeCall(const void* fn, const std::uint32_t* args,
                                         std::uint32_t count, std::int32_t* esp_moved);

template <typename T>
std::uint32_t ProbeArg(T value) {
  if constexpr (std::is_null_pointer_v<T>) {
    return 0;
  } else if constexpr (std::is_pointer_v<T>) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(value));
  } else {
    return static_cast<std::uint32_t>(value);
  }
}

// Calls fn, a pointer of one of the host's export types, with exactly the arguments that
// type declares; each is one 32-bit stack slot.
template <typename R, typename... Params, typename... Args>
TProbeResult ProbeCall(R(__stdcall* fn)(Params...), Args... args) {
  static_assert(sizeof...(Params) == sizeof...(Args), "one value per declared parameter");
  static_assert(((sizeof(Params) == 4) && ...), "every parameter fills one stack slot");
  const std::uint32_t values[] = {ProbeArg(args)..., 0};
  TProbeResult result{};
  result.eax = TolvanProbeCall(reinterpret_cast<const void*>(fn), values, sizeof...(Args),
                               &result.esp_moved);
  return result;
}

}  // namespace tolvan::testing
