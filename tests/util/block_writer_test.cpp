#include "util/block_writer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessix {
namespace {

// Pieces of every size around the block's: the sink must see them whole, in order, in few large writes.
TEST(BlockWriter, HandsOnEveryPieceInOrderInWholeBlocks) {
    std::vector<size_t> writes;
    std::string received;
    BlockWriter out([&](std::string_view bytes) {
        writes.push_back(bytes.size());
        received.append(bytes);
    });
    std::string expected;
    const std::vector<size_t> sizes = {
        1, 7, BlockWriter::kBlockSize - 9, 5, BlockWriter::kBlockSize, 3, 2 * BlockWriter::kBlockSize + 1,
        0, 11};
    char next = 'a';
    for (size_t size : sizes) {
        const std::string piece(size, next);
        next = next == 'z' ? 'a' : char(next + 1);
        out.append(piece);
        expected += piece;
        out.append('\n');
        expected += '\n';
    }
    char* room = out.room(3);
    room[0] = 'e', room[1] = 'n', room[2] = 'd';
    out.commit(room + 3);
    expected += "end";
    out.flush();
    out.flush();
    EXPECT_EQ(received, expected);
    // The block goes out when the next piece does not fit; a piece of a block or more goes out as it is.
    constexpr size_t block = BlockWriter::kBlockSize;
    EXPECT_EQ(writes, (std::vector<size_t>{10, block - 2, block, 5, 2 * block + 1, 17}));
}

TEST(BlockWriter, NothingReachesTheSinkBeforeAFlushOrAFullBlock) {
    std::string received;
    BlockWriter out([&](std::string_view bytes) { received.append(bytes); });
    out.append("small");
    EXPECT_EQ(received, "");
    EXPECT_EQ(collectBlocks([](BlockWriter& writer) { writer.append("all of it"); }), "all of it");
}

} // namespace
} // namespace tessix
