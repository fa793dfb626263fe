// libFuzzer target: a result read from any bytes as its serialized block.
// A refused block must leave the result it was read into as it was; a block
// that is read must write a block that reads back and writes the same bytes
// again. Either failure aborts, as a crash does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "fuzzSupport.hpp"

namespace {

using dravik::result;

// A result with entries in several layers and systems, two of them added out
// of order and not merged yet: the state a refused block must not touch.
result target() {
    result r;
    r.setName("target");
    r.setTensorOrder(1);
    r.setFormat(1);
    r.setIntId(0, 7);
    result::values v;
    v.setNbrVals(3);
    for (int e : {1, 2, 5, 4, 3}) {
        v.setCid(e % 2);
        v.getVals()[0] = static_cast<float>(e);
        r.insertKeyVal(result::key(e, e + 10, e % 2 == 0 ? -101 : -102, 0), v);
    }
    return r;
}

std::vector<unsigned char> blockOf(const result& r) {
    std::vector<unsigned char> b;
    r.fillBlob(b);
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzSupport::quiet();
    const std::vector<unsigned char> block(data, data + size);

    result r = target();
    const std::vector<unsigned char> before = blockOf(r);
    try {
        r.initFromBlob(block);
    } catch (const dravik::err&) {
        if (blockOf(r) != before) std::abort();
        return 0;
    }

    // What was read writes, reads back and writes the same bytes.
    std::vector<unsigned char> written;
    try {
        written = blockOf(r);
        result again;
        again.initFromBlob(written);
        if (again.getSize() != r.getSize() || blockOf(again) != written) std::abort();
    } catch (const dravik::err&) {
        std::abort();
    }
    return 0;
}
