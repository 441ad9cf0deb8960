// Notes which memory pages of a set are written, by keeping them read-only
// until their first write: the two-machine harness compares and copies only
// those pages.
#pragma once

#include <cstddef>
#include <vector>

// The whole pages that lie inside [begin, begin + size).
struct PageRun {
    std::byte* first;  // page-aligned
    std::size_t pages;
};

std::size_t page_size();
// The run of whole pages inside a range; pages 0 when there is none.
PageRun whole_pages(std::byte* begin, std::size_t size);

// Tracks writes to the pages of the runs (which must not overlap) while it
// lives, from read-only and clean; a fault outside them goes to the handler
// that was there before.
class PageWriteTracker {
public:
    explicit PageWriteTracker(const std::vector<PageRun>& runs);
    ~PageWriteTracker();
    PageWriteTracker(const PageWriteTracker&) = delete;
    PageWriteTracker& operator=(const PageWriteTracker&) = delete;

    // Whether the page (counted over the runs in order) was written since
    // the last rearm.
    bool written(std::size_t page) const;
    // Makes the page writable for a write of our own.
    void open(std::size_t page);
    // Every page written or opened since the last rearm read-only and clean again.
    void rearm();
};
