/* The game's main module, built once per edition (EDITION_HIGH 0 or 1).
   Only the places the manager uses exist: functions at the event and
   rendering places, variables in an uninitialised section. Everything else
   in the code section is int3 filler, so a stray jump traps at once. */
        .intel_syntax noprefix

#if EDITION_HIGH
#define LOBBY_UPDATE            0x89DC20
#define QUEST_UPDATE            0x89BE10
#define QUEST_ENDING_UPDATE     0x89C780
#define QUEST_COMPLETE_UPDATE   0x89CB50
#define RENDERING_STUFF         0xB7AF44
#define BSS_RVA                 0xB80000
#define HWND_RVA                0xE811A38
#define GAME_STATE_RVA          0xE77DCF8
#define D3D_DEVICE_RVA          0xE811A3C
#define PROJECTION_RVA          0xE87EF50
#define VIEW_RVA                0xE87EF90
#define CAMERA_RVA              0x1C49D50
#else
#define LOBBY_UPDATE            0x882160
#define QUEST_UPDATE            0x880360
#define QUEST_ENDING_UPDATE     0x880CD0
#define QUEST_COMPLETE_UPDATE   0x8810B0
#define RENDERING_STUFF         0xB5C63A
#define BSS_RVA                 0xB60000
#define HWND_RVA                0x5BD9E08
#define GAME_STATE_RVA          0x5B460D0
#define D3D_DEVICE_RVA          0x5BD9E0C
#define PROJECTION_RVA          0x5C47320
#define VIEW_RVA                0x5C47360
#define CAMERA_RVA              0x1BF21C0
#endif

#define TEXT_RVA 0x1000
#define AT(rva) .org (rva) - TEXT_RVA, 0xCC
#define COUNTER(n) dword ptr [counters + 4 * (n)]

        .text
        .globl _DllMainCRTStartup@12
_DllMainCRTStartup@12:
        mov eax, 1
        ret 12

/* Helper reached by the leading call of quest_update. */
quest_helper:
        mov eax, 0x100
        ret

/* quest_update(): starts with a call rel32, which a copied prologue must
   re-aim. Returns 0x100 + the new call count. */
        AT(QUEST_UPDATE)
quest_update:
        call quest_helper
        inc COUNTER(1)
        add eax, COUNTER(1)
        ret

/* quest_ending_update(ecx = flag): starts with a short jz, which a copied
   prologue must widen. Returns the new count, bit 31 set when the flag was 0. */
        AT(QUEST_ENDING_UPDATE)
quest_ending_update:
        test ecx, ecx
        jz 1f
        inc COUNTER(2)
        mov eax, COUNTER(2)
        ret
1:      inc COUNTER(2)
        mov eax, COUNTER(2)
        or eax, 0x80000000
        ret

/* quest_complete_update(cdecl int x): starts with an instruction of
   ModRM + SIB + disp8 + imm32 (8 bytes). Returns x * 0x01000193 + count. */
        AT(QUEST_COMPLETE_UPDATE)
quest_complete_update:
        imul eax, dword ptr [esp + 4], 0x01000193
        inc COUNTER(3)
        add eax, COUNTER(3)
        ret

/* lobby_update(): a classic frame prologue. Returns the new count. */
        AT(LOBBY_UPDATE)
lobby_update:
        push ebp
        mov ebp, esp
        sub esp, 8
        inc COUNTER(0)
        mov eax, COUNTER(0)
        mov [ebp - 4], eax
        mov eax, [ebp - 4]
        leave
        ret

/* render_scene_part(cdecl u32 seed) -> checksum. Every general register,
   EFLAGS, XMM0, XMM1 and x87 ST0 hold seed-derived values across the
   instruction at rendering_stuff; the checksum mixes them all, so anything
   that disturbs one of them there changes the result. EBP is data here, not
   a frame pointer. */
        AT(RENDERING_STUFF - 0x40)
render_scene_part:
        push ebp
        push ebx
        push esi
        push edi
        sub esp, 16
        mov eax, [esp + 36]
        mov ebx, eax
        xor ebx, 0x9E3779B9
        lea ecx, [eax + 0x01234567]
        lea edx, [ebx + 0x07654321]
        lea esi, [eax + eax * 8 + 0x55]
        lea edi, [ebx + ebx * 4 + 0x33]
        lea ebp, [eax + ebx + 0x77]
        cvtsi2ss xmm0, eax
        cvtsi2ss xmm1, ebx
        mov [esp], eax
        fild dword ptr [esp]
        cmp eax, ebx
        .org RENDERING_STUFF - TEXT_RVA, 0x90
rendering_stuff_place:
        lea ecx, [ecx + eax * 2]
        lea edx, [edx + ebx * 2 + 1]
        pushfd
        pop dword ptr [esp + 4]
        movd dword ptr [esp + 8], xmm0
        movd dword ptr [esp + 12], xmm1
        fistp dword ptr [esp]
        rol ebx, 3
        xor eax, ebx
        rol ecx, 7
        xor eax, ecx
        rol edx, 11
        xor eax, edx
        rol esi, 13
        xor eax, esi
        rol edi, 17
        xor eax, edi
        rol ebp, 19
        xor eax, ebp
        mov ebx, eax
        fnstsw ax
        and eax, 0x3800
        xor ebx, eax
        mov eax, [esp + 4]
        and eax, 0xCD5
        imul eax, eax, 0x2545F491
        xor ebx, eax
        mov eax, [esp + 8]
        rol eax, 5
        xor ebx, eax
        mov eax, [esp + 12]
        rol eax, 9
        xor ebx, eax
        mov eax, [esp]
        rol eax, 23
        add eax, ebx
        add esp, 16
        pop edi
        pop esi
        pop ebx
        pop ebp
        ret

        .section .bss,"bw"
/* Call counters: lobby, quest, quest ending, quest complete. */
counters:
        .space 16
        .org CAMERA_RVA - BSS_RVA
camera_position:
        .space 12
        .org GAME_STATE_RVA - BSS_RVA
game_state:
        .space 1
        .org HWND_RVA - BSS_RVA
hwnd_var:
        .space 4
        .org D3D_DEVICE_RVA - BSS_RVA
d3d_device:
        .space 4
        .org PROJECTION_RVA - BSS_RVA
projection_matrix:
        .space 64
        .org VIEW_RVA - BSS_RVA
view_matrix:
        .space 64
