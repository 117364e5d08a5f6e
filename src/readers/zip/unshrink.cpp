#include "readers/zip/bitInput.h"
#include "readers/zip/decoderOutput.h"
#include "readers/zip/zipDecoders.h"

#include <cstring>
#include <vector>

namespace {

constexpr int codeCount = 8192;
constexpr int emptyString = 256; // the parent of the single bytes; itself the control code
constexpr int freeCode = -1;
constexpr int brokenCode = -2; // given out while its parent was free: taken, but no string
constexpr int firstCodeBits = 9;
constexpr int lastCodeBits = 13;
constexpr int growCodeSize = 1;
constexpr int partialClear = 2;

// The string table: each code is its parent's string followed by one byte.
class ShrinkCodes
{
public:
    ShrinkCodes() : parents(codeCount, freeCode), values(codeCount, 0)
    {
        for (int byte = 0; byte < 256; ++byte) {
            parents[size_t(byte)] = emptyString;
            values[size_t(byte)] = quint8(byte);
        }
    }

    bool inUse(int code) const { return code != emptyString && parents[size_t(code)] != freeCode; }

    // Collects the string of a code at the end of `stack`; the number of its
    // bytes, or 0 for a code without a string.
    int spell(int code, std::vector<char> &stack) const
    {
        int length = 0;
        for (; code != emptyString; code = parents[size_t(code)]) {
            if (code < 0 || length == codeCount)
                return 0;
            stack[size_t(codeCount - ++length)] = char(values[size_t(code)]);
        }
        return length;
    }

    // A partial clear may have freed `parent`; the code is still taken, so
    // that later codes keep their numbers, but it never links to a free node.
    void giveOut(int parent, quint8 value)
    {
        while (nextFree < codeCount && parents[size_t(nextFree)] != freeCode)
            ++nextFree;
        if (nextFree == codeCount)
            return;
        parents[size_t(nextFree)] = inUse(parent) ? parent : brokenCode;
        values[size_t(nextFree)] = value;
    }

    // Frees every code above the empty string that no other code extends.
    void clearLeafCodes()
    {
        std::vector<bool> isParent(codeCount, false);
        for (int code = emptyString + 1; code < codeCount; ++code) {
            if (parents[size_t(code)] >= 0)
                isParent[size_t(parents[size_t(code)])] = true;
        }
        for (int code = emptyString + 1; code < codeCount; ++code) {
            if (!isParent[size_t(code)])
                parents[size_t(code)] = freeCode;
        }
        nextFree = emptyString + 1;
    }

private:
    std::vector<int> parents;
    std::vector<quint8> values;
    int nextFree = emptyString + 1;
};

} // namespace

DecoderResult unshrink(InputStream &stream, qint64 compressedSize, char *output, int capacity)
{
    BitInput input(stream, compressedSize);
    DecoderOutput out(output, capacity);
    const auto finished = [&out](int status) { return DecoderResult{DecoderStatus(status), out.produced()}; };
    if (out.full() || !input.fill(firstCodeBits))
        return finished(decodedFine);

    ShrinkCodes codes;
    std::vector<char> stack(codeCount);
    int codeBits = firstCodeBits;
    int previous = int(input.take(codeBits)) & 0xFF;
    out.put(char(previous));

    while (!out.full() && input.fill(codeBits)) {
        const int code = int(input.take(codeBits));
        if (code == emptyString) {
            if (!input.fill(codeBits))
                break;
            const int subCode = int(input.take(codeBits));
            if (subCode == growCodeSize && codeBits < lastCodeBits)
                ++codeBits;
            else if (subCode == partialClear)
                codes.clearLeafCodes();
            continue;
        }
        // A code not yet given out stands for the previous string and its own first byte.
        int length = 0;
        if (codes.inUse(code)) {
            length = codes.spell(code, stack);
            if (length == 0)
                return finished(invalidData);
        } else {
            length = codes.spell(previous, stack); // empty when a clear freed it
            if (length == 0 || length == codeCount)
                return finished(invalidData);
            std::memmove(stack.data() + codeCount - length - 1, stack.data() + codeCount - length, size_t(length));
            stack[codeCount - 1] = stack[size_t(codeCount - length - 1)];
            ++length;
        }
        const char *string = stack.data() + codeCount - length;
        for (int i = 0; i < length && !out.full(); ++i)
            out.put(string[i]);
        codes.giveOut(previous, quint8(string[0]));
        // Only the code just given out may be met before it is in use.
        if (!codes.inUse(code))
            return finished(invalidData);
        previous = code;
    }
    return finished(decodedFine);
}
