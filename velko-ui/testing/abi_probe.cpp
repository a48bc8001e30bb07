#include "velko-ui/testing/abi_probe.hpp"

namespace velko::ui::testing {

AbiResult abi_call_raw(const SlotInfo& slot, const std::vector<std::uint32_t>& words, unsigned misalign) {
    AbiResult res;
    std::vector<std::uint32_t> all;
    std::vector<std::uint8_t> buffer;
    const bool hidden = slot.form == ResultForm::Out;
    if (hidden) {
        buffer.assign(kGuardBytes + slot.out_size + kGuardBytes, kGuardByte);
        res.out_address = buffer.data() + kGuardBytes;
        push_words(all, res.out_address);
    }
    all.insert(all.end(), words.begin(), words.end());
    VelkoAbiCall c{};
    c.fn = slot.fn;
    c.words = all.data();
    c.word_count = std::uint32_t(all.size());
    c.misalign = misalign;
    velko_abi_call(&c);
    res.regs = c;
    if (hidden) {
        res.out.assign(buffer.begin() + kGuardBytes, buffer.begin() + kGuardBytes + slot.out_size);
        for (std::size_t i = 0; i < kGuardBytes; ++i)
            if (buffer[i] != kGuardByte || buffer[kGuardBytes + slot.out_size + i] != kGuardByte)
                res.guards_intact = false;
    }
    return res;
}

}  // namespace velko::ui::testing
