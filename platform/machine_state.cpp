// Registry of per-machine globals by kind, with capture and restore of whole
// images and the digest of the game state.
#include "platform/machine_state.h"

#include <cstring>

#include "platform/digest.h"

namespace {

// The list is a static inside the function, so it is built on first use. Registrars run during
// static initialisation, in no fixed order between translation units, and a namespace-scope list
// might not exist yet when the first of them registers.
std::vector<StateBlock>& entries()
{
    static std::vector<StateBlock> list;
    return list;
}

MachineStateImage& initial_image()
{
    // Taken the first time anyone asks for the registry's contents, which is
    // before any game code has run in every program and test that uses it.
    static MachineStateImage image = capture_machine_state();
    return image;
}

}  // namespace

void register_machine_state(const StateBlock& block)
{
    entries().push_back(block);
}

const std::vector<StateBlock>& machine_state_blocks()
{
    return entries();
}

void digest_text_block(Digest& digest, const void* address, std::size_t size)
{
    digest.add_text(static_cast<const char*>(address), size);
}

namespace {

// The whole digest and the per-block digests both go through here, so a block is fed the same way
// in each.
void digest_block(Digest& digest, const StateBlock& b)
{
    if (b.digest) {
        b.digest(digest, b.address, b.size);
    } else {
        digest.add_bytes(b.address, b.size);
    }
}

}  // namespace

std::uint64_t game_state_digest()
{
    Digest digest;
    for (const StateBlock& b : entries()) {
        if (b.kind == StateKind::Game) {
            digest_block(digest, b);
        }
    }
    return digest.value();
}

std::vector<std::uint64_t> game_state_block_digests()
{
    std::vector<std::uint64_t> digests;
    for (const StateBlock& b : entries()) {
        if (b.kind == StateKind::Game) {
            // A fresh digest for each block keeps a difference in one from carrying into the
            // values after it.
            Digest digest;
            digest_block(digest, b);
            digests.push_back(digest.value());
        }
    }
    return digests;
}

std::string game_state_differences(const std::vector<std::uint64_t>& block_digests)
{
    const std::vector<std::uint64_t> now = game_state_block_digests();
    std::string names;
    // Counts game blocks alone, to match the positions in block_digests: for blocks Game, Local,
    // Game it takes the values 0 and 1.
    std::size_t g = 0;
    for (const StateBlock& b : entries()) {
        if (b.kind != StateKind::Game) {
            continue;
        }
        // A block with no digest given counts as different, so an empty vector names every game
        // block; surplus digests are ignored.
        if (g >= block_digests.size() || block_digests[g] != now[g]) {
            names += names.empty() ? "" : " ";
            names += b.name;
        }
        ++g;
    }
    return names;
}

MachineStateImage capture_machine_state()
{
    MachineStateImage image;
    capture_machine_state_into(image);
    return image;
}

void capture_machine_state_into(MachineStateImage& image)
{
    const std::vector<StateBlock>& list = entries();
    image.blocks.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        image.blocks[i].resize(list[i].size);
        std::memcpy(image.blocks[i].data(), list[i].address, list[i].size);
    }
}

namespace {
unsigned g_restores = 0;
}  // namespace

unsigned machine_state_restores()
{
    return g_restores;
}

void restore_machine_state(const MachineStateImage& image)
{
    ++g_restores;
    const std::vector<StateBlock>& list = entries();
    // Blocks pair up by position, which holds because the list only grows at its end. A block
    // registered after the capture has no entry in the image and keeps its present contents.
    for (std::size_t i = 0; i < list.size() && i < image.blocks.size(); ++i) {
        std::memcpy(list[i].address, image.blocks[i].data(), list[i].size);
    }
}

void restore_initial_machine_state()
{
    restore_machine_state(initial_image());
}
