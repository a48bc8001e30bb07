/* velko_abi_call(VelkoAbiCall* c): calls c->fn the way a plug-in would,
 * with c->word_count raw stack words from c->words, ESP at the call
 * instruction equal to c->misalign modulo 16, a NaN sentinel in XMM0 and
 * sentinels in the callee-saved registers; then records EAX, EDX, XMM0, the
 * x87 status and tag words, the ESP change over the call and the
 * callee-saved registers. The x87 state is put back afterwards, so a float
 * left on its stack by the callee shows up only in the record. Single
 * threaded: the scratch words are globals. Layout: abi_probe.hpp. */

    .text
    .globl _velko_abi_call
    .def _velko_abi_call; .scl 2; .type 32; .endef
_velko_abi_call:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %eax
    movl %eax, abi_ctx
    movl %esp, abi_saved_esp
    movl 0(%eax), %ecx
    movl %ecx, abi_fn

    /* FNSTENV masks the x87 exceptions; FLDENV puts the caller's state back. */
    fnstenv abi_env_before
    fldenv abi_env_before

    /* Room for the words below everything we saved, 16-aligned, then misaligned. */
    movl 8(%eax), %ecx
    leal 0(,%ecx,4), %ebx
    movl %esp, %edx
    subl %ebx, %edx
    subl $64, %edx
    andl $-16, %edx
    addl 12(%eax), %edx
    movl %edx, abi_esp_call

    movl 4(%eax), %esi
    xorl %edi, %edi
1:  cmpl %ecx, %edi
    jae 2f
    movl (%esi,%edi,4), %ebx
    movl %ebx, (%edx,%edi,4)
    incl %edi
    jmp 1b
2:
    movl $0x7fc0dead, %ecx
    movd %ecx, %xmm0
    pshufd $0, %xmm0, %xmm0
    movl %edx, %esp
    movl $0xaaaaaaaa, %eax
    movl $0xcccccccc, %ecx
    movl $0xdddddddd, %edx
    movl $0xb0b0b0b0, %ebx
    movl $0x51515151, %esi
    movl $0xd1d1d1d1, %edi
    movl $0xbebebebe, %ebp
    call *abi_fn

    movl %eax, abi_eax
    movl %edx, abi_edx
    movl %esp, abi_esp_after
    movl %ebx, abi_ebx
    movl %esi, abi_esi
    movl %edi, abi_edi
    movl %ebp, abi_ebp
    movl abi_saved_esp, %esp
    movl abi_ctx, %eax
    movl abi_eax, %ecx
    movl %ecx, 16(%eax)
    movl abi_edx, %ecx
    movl %ecx, 20(%eax)
    movdqu %xmm0, 24(%eax)
    movl abi_esp_after, %ecx
    subl abi_esp_call, %ecx
    movl %ecx, 40(%eax)
    fnstenv abi_env_after
    movw abi_env_after+4, %cx
    movw %cx, 44(%eax)
    movw abi_env_after+8, %cx
    movw %cx, 46(%eax)
    fldenv abi_env_before
    movl abi_ebx, %ecx
    movl %ecx, 48(%eax)
    movl abi_esi, %ecx
    movl %ecx, 52(%eax)
    movl abi_edi, %ecx
    movl %ecx, 56(%eax)
    movl abi_ebp, %ecx
    movl %ecx, 60(%eax)

    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

    .bss
    .p2align 4
abi_ctx: .space 4
abi_fn: .space 4
abi_saved_esp: .space 4
abi_esp_call: .space 4
abi_esp_after: .space 4
abi_eax: .space 4
abi_edx: .space 4
abi_ebx: .space 4
abi_esi: .space 4
abi_edi: .space 4
abi_ebp: .space 4
abi_env_before: .space 28
abi_env_after: .space 28
