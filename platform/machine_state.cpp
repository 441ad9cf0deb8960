// Registry of per-machine globals, with capture and restore of whole images.
#include "platform/machine_state.h"

#include <cstring>
#include <string>

namespace {

struct Entry {
    std::string name;
    void* address;
    std::size_t size;
};

std::vector<Entry>& entries()
{
    static std::vector<Entry> list;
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

void register_machine_state(const char* name, void* address, std::size_t size)
{
    entries().push_back({name, address, size});
}

MachineStateImage capture_machine_state()
{
    MachineStateImage image;
    image.blocks.reserve(entries().size());
    for (const Entry& e : entries()) {
        std::vector<std::byte> block(e.size);
        std::memcpy(block.data(), e.address, e.size);
        image.blocks.push_back(std::move(block));
    }
    return image;
}

void capture_machine_state_into(MachineStateImage& image)
{
    const std::vector<Entry>& list = entries();
    image.blocks.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        image.blocks[i].resize(list[i].size);
        std::memcpy(image.blocks[i].data(), list[i].address, list[i].size);
    }
}

void restore_machine_state(const MachineStateImage& image)
{
    const std::vector<Entry>& list = entries();
    for (std::size_t i = 0; i < list.size() && i < image.blocks.size(); ++i) {
        std::memcpy(list[i].address, image.blocks[i].data(), list[i].size);
    }
}

void restore_initial_machine_state()
{
    restore_machine_state(initial_image());
}

void visit_machine_state(void (*visit)(const void* data, std::size_t size, void* context), void* context)
{
    for (const Entry& e : entries()) {
        visit(e.address, e.size, context);
    }
}
