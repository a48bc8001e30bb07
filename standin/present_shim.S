/* Calls the game makes with exact register and stack control. */
        .intel_syntax noprefix
        .text

/* u32 call_with_ecx(fn, ecx): calls fn() with ECX set, as the game passes
   quest_ending_update its flag. */
        .globl _call_with_ecx
_call_with_ecx:
        mov ecx, [esp + 8]
        mov eax, [esp + 4]
        call eax
        ret

/* HRESULT present_checked(IDirect3DDevice9 *dev, u32 misalign, int *stack_ok):
   calls dev->Present(NULL, NULL, NULL, NULL) with ESP at the call = 16n - misalign
   (the game guarantees only 4-byte alignment) and records whether the call
   popped exactly its 20 bytes of arguments and kept the callee-saved registers. */
        .globl _present_checked
_present_checked:
        push ebp
        mov ebp, esp
        push ebx
        push esi
        push edi
        mov esi, esp
        and esp, -16
        sub esp, [ebp + 12]
        mov edi, esp
        mov ebx, 0x5EED1234
        mov eax, [ebp + 8]
        push 0
        push 0
        push 0
        push 0
        push eax
        mov ecx, [eax]
        call [ecx + 17 * 4]
        xor ecx, ecx
        cmp esp, edi
        jne 1f
        cmp ebx, 0x5EED1234
        jne 1f
        mov ecx, 1
1:      mov edx, [ebp + 16]
        mov [edx], ecx
        mov esp, esi
        pop edi
        pop esi
        pop ebx
        pop ebp
        ret
