// Page write tracking through read-only pages and the segmentation fault
// signal. Pages are protected and opened in regions of a few pages, so that
// a run writes few faults and the protection changes few mappings.
#include "harness/page_writes.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kRegionPages = 64;

struct Region {
    std::byte* first;
    std::size_t size;
};

// One tracker at a time; the signal handler reads these.
std::vector<Region> g_regions;           // sorted by address
std::vector<std::size_t> g_page_region;  // per page, counted over the runs in order
std::vector<unsigned char> g_written;    // per region, since the last rearm
// The regions opened since the last rearm, in places set aside beforehand
// (the signal handler adds to it).
std::vector<std::size_t> g_open;
std::size_t g_num_open = 0;
struct sigaction g_previous {};

void protect(const Region& r, int protection)
{
    if (mprotect(r.first, r.size, protection) != 0) {
        std::abort();
    }
}

void open_region(std::size_t region)
{
    if (g_written[region] == 0) {
        g_written[region] = 1;
        g_open[g_num_open++] = region;
        protect(g_regions[region], PROT_READ | PROT_WRITE);
    }
}

void on_fault(int signal, siginfo_t* info, void* /*context*/)
{
    auto* address = static_cast<std::byte*>(info->si_addr);
    const auto after = std::upper_bound(g_regions.begin(), g_regions.end(), address,
                                        [](const std::byte* a, const Region& r) { return a < r.first; });
    if (after != g_regions.begin()) {
        const auto region = static_cast<std::size_t>(after - g_regions.begin()) - 1;
        const Region& r = g_regions[region];
        if (address < r.first + r.size && g_written[region] == 0) {
            open_region(region);
            return;
        }
    }
    // Not a tracked page: the fault repeats under the handler from before.
    sigaction(signal, &g_previous, nullptr);
}

}  // namespace

std::size_t page_size()
{
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

PageRun whole_pages(std::byte* begin, std::size_t size)
{
    const std::uintptr_t mask = page_size() - 1;
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t start = (base + mask) & ~mask;
    const std::uintptr_t end = (base + size) & ~mask;
    if (end <= start) {
        return {nullptr, 0};
    }
    // The first whole page as an offset into the block, not an address made from a number.
    return {begin + (start - base), (end - start) / page_size()};
}

PageWriteTracker::PageWriteTracker(const std::vector<PageRun>& runs)
{
    std::vector<std::pair<Region, std::size_t>> regions;  // with the first page's place
    std::size_t page = 0;
    for (const PageRun& r : runs) {
        for (std::size_t p = 0; p < r.pages; p += kRegionPages) {
            const std::size_t n = std::min(kRegionPages, r.pages - p);
            regions.push_back({{r.first + p * page_size(), n * page_size()}, page});
            page += n;
        }
    }
    std::sort(regions.begin(), regions.end(),
              [](const auto& a, const auto& b) { return a.first.first < b.first.first; });
    g_regions.clear();
    g_page_region.assign(page, 0);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        g_regions.push_back(regions[i].first);
        for (std::size_t p = 0; p < regions[i].first.size / page_size(); ++p) {
            g_page_region[regions[i].second + p] = i;
        }
    }
    g_written.assign(g_regions.size(), 0);
    g_open.assign(g_regions.size(), 0);
    g_num_open = 0;
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &g_previous);
    for (const Region& r : g_regions) {
        protect(r, PROT_READ);
    }
}

PageWriteTracker::~PageWriteTracker()
{
    for (const Region& r : g_regions) {
        protect(r, PROT_READ | PROT_WRITE);
    }
    sigaction(SIGSEGV, &g_previous, nullptr);
    g_regions.clear();
}

bool PageWriteTracker::written(std::size_t page) const
{
    return g_written[g_page_region[page]] != 0;
}

void PageWriteTracker::open(std::size_t page)
{
    open_region(g_page_region[page]);
}

void PageWriteTracker::rearm()
{
    for (std::size_t i = 0; i < g_num_open; ++i) {
        protect(g_regions[g_open[i]], PROT_READ);
        g_written[g_open[i]] = 0;
    }
    g_num_open = 0;
}
