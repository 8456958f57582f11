// The stack probe, in i386 assembly: the compiler would hide a stack imbalance by
// restoring the stack pointer from its frame.
#include "stack_probe.h"

static_assert(sizeof(void*) == 4, "the probe is 32-bit x86 code");

// TolvanProbeCall(fn, args, count, esp_moved), cdecl. esi keeps the stack pointer of the
// moment before the arguments are pushed; the callee must preserve esi, and must pop its
// arguments, giving that value back.
asm(R"(
  .text
  .globl _TolvanProbeCall
  .def _TolvanProbeCall; .scl 2; .type 32; .endef
_TolvanProbeCall:
  pushl %ebp
  movl %esp, %ebp
  pushl %esi
  movl 12(%ebp), %edx
  movl 16(%ebp), %ecx
  movl %esp, %esi
1:
  testl %ecx, %ecx
  jz 2f
  decl %ecx
  pushl (%edx,%ecx,4)
  jmp 1b
2:
  call *8(%ebp)
  movl %esp, %ecx
  subl %esi, %ecx
  movl 20(%ebp), %edx
  movl %ecx, (%edx)
  movl %esi, %esp
  popl %esi
  popl %ebp
  ret
)");
