#include "tools/userguide/pagination.h"

#include <algorithm>

namespace tmn::userguide {
namespace {

// Lines kept together at the foot and at the head of a page when a box splits.
constexpr size_t kLinesKeptTogether = 2;

double linesHeight(const FlowBox& box, size_t first, size_t count) {
    double height = 0;
    for (size_t line = first; line < first + count; ++line) height += box.lineHeights[line];
    return height;
}

// The height the box at index needs below the current position, with the boxes it keeps with: the whole of each
// box that keeps with the next, then the first lines of the box they keep with.
double heightKeptTogether(const std::vector<FlowBox>& flow, size_t index) {
    double height = 0;
    for (size_t i = index; i < flow.size(); ++i) {
        const FlowBox& box = flow[i];
        if (i > index) height += std::max(flow[i - 1].spaceAfter, box.spaceBefore);
        if (!box.keepWithNext || i + 1 == flow.size())
            return height + linesHeight(box, 0, std::min(box.lineHeights.size(), kLinesKeptTogether));
        height += linesHeight(box, 0, box.lineHeights.size());
    }
    return height;
}

class Paginator {
public:
    Paginator(const std::vector<FlowBox>& flow, double pageHeight) : flow_(flow), pageHeight_(pageHeight) {}

    std::vector<PageLayout> run() {
        pages_.emplace_back();
        for (size_t index = 0; index < flow_.size(); ++index) place(index);
        if (pages_.back().placements.empty() && pages_.size() > 1) pages_.pop_back();
        return pages_;
    }

private:
    bool pageEmpty() const { return pages_.back().placements.empty(); }

    void newPage() {
        pages_.emplace_back();
        y_ = 0;
        lastSpaceAfter_ = 0;
    }

    double gapBefore(const FlowBox& box) const { return pageEmpty() ? 0 : std::max(lastSpaceAfter_, box.spaceBefore); }

    void place(size_t index) {
        const FlowBox& box = flow_[index];
        if (box.lineHeights.empty()) return;
        if (box.breakBefore && !pageEmpty()) newPage();
        if (!pageEmpty() && y_ + gapBefore(box) + heightKeptTogether(flow_, index) > pageHeight_) newPage();
        size_t line = 0;
        while (line < box.lineHeights.size()) {
            const size_t count = linesThatFit(box, line);
            if (count == 0) {
                newPage();
                continue;
            }
            y_ += gapBefore(box);
            pages_.back().placements.push_back({index, line, count, y_});
            y_ += linesHeight(box, line, count);
            line += count;
            if (line < box.lineHeights.size()) newPage();
        }
        lastSpaceAfter_ = box.spaceAfter;
    }

    // The lines from first on that go on this page: all that fit, keeping two together at the foot and the head;
    // none when the page should end first; at least one on an empty page.
    size_t linesThatFit(const FlowBox& box, size_t first) const {
        const size_t remaining = box.lineHeights.size() - first;
        double room = pageHeight_ - y_ - gapBefore(box);
        size_t count = 0;
        while (count < remaining && box.lineHeights[first + count] <= room) room -= box.lineHeights[first + count++];
        if (count == remaining) return count;
        if (box.lineHeights.size() == 1) return pageEmpty() ? 1 : 0;
        if (remaining - count < kLinesKeptTogether)
            count = remaining > kLinesKeptTogether ? remaining - kLinesKeptTogether : 0;
        if (count < std::min(kLinesKeptTogether, remaining)) count = 0;
        if (count == 0 && pageEmpty()) count = std::max<size_t>(1, std::min(remaining, linesFitting(box, first)));
        return count;
    }

    size_t linesFitting(const FlowBox& box, size_t first) const {
        double room = pageHeight_;
        size_t count = 0;
        while (first + count < box.lineHeights.size() && box.lineHeights[first + count] <= room)
            room -= box.lineHeights[first + count++];
        return count;
    }

    const std::vector<FlowBox>& flow_;  // the boxes in order
    double pageHeight_;                 // height of a page's text area
    std::vector<PageLayout> pages_;     // pages so far; the last is being filled
    double y_ = 0;                      // the filled height of the last page
    double lastSpaceAfter_ = 0;         // space after the last box placed on the last page
};

}  // namespace

std::vector<PageLayout> paginate(const std::vector<FlowBox>& flow, double pageHeight) {
    return Paginator(flow, pageHeight).run();
}

}  // namespace tmn::userguide
