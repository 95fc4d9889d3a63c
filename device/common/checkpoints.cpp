// SPDX-License-Identifier: MIT
#include "device/common/checkpoints.h"

#include <algorithm>
#include <utility>
#include <cstdlib>
#include <vector>

#include "core/run.h"
#include "core/snapshot.h"
#include "device/common/fiber.h"
#include "device/common/input_latch.h"
#include "device/common/lab_readout.h"

namespace checkpoints {

namespace {

// A restored run passes through this many frames before the one it goes to: the chart's
// span, and one more for the first frame after the checkpoint, whose impacts count from
// the run's start.
constexpr int64_t refill = lab_readout::frames + 1;

constexpr size_t first_room = 1 << 20;

struct kept {
    int64_t frame;
    size_t at, size; // in the store's bytes
    bool dense;
};

struct store {
    std::vector<kept> index; // by frame
    std::vector<uint8_t> bytes;
    size_t dead = 0;         // bytes of checkpoints dropped, until the store is packed
    bool enabled = true;
    int resume = -1;         // the index of the checkpoint the next run begins from
    int64_t target = -1;     // the frame the run goes to, where it goes back
    int64_t began = 0;
    int64_t looked = -1;     // the poll last looked at, where the program is held
};

store s;

std::vector<kept>::iterator at_or_after(int64_t frame)
{
    return std::lower_bound(s.index.begin(), s.index.end(), frame,
                            [](const kept &k, int64_t f) { return k.frame < f; });
}

// The bytes of dropped checkpoints are given back once they outweigh the others.
void pack()
{
    if (s.dead < first_room || s.dead < s.bytes.size() / 2)
        return;
    std::vector<uint8_t> packed;
    packed.reserve(std::max(first_room, 2 * (s.bytes.size() - s.dead)));
    for (kept &k : s.index) {
        size_t at = packed.size();
        packed.insert(packed.end(), s.bytes.begin() + static_cast<std::ptrdiff_t>(k.at),
                      s.bytes.begin() + static_cast<std::ptrdiff_t>(k.at + k.size));
        k.at = at;
    }
    s.bytes.swap(packed);
    s.dead = 0;
}

void drop(std::vector<kept>::iterator from, std::vector<kept>::iterator to)
{
    for (auto k = from; k != to; ++k)
        s.dead += k->size;
    s.index.erase(from, to);
    pack();
}

// Room for one more on the way: the one farthest from the frame gone to goes.
void make_dense_room()
{
    int dense = 0;
    auto farthest = s.index.end();
    for (auto k = s.index.begin(); k != s.index.end(); ++k) {
        if (!k->dense)
            continue;
        ++dense;
        if (farthest == s.index.end() || std::abs(k->frame - s.target) > std::abs(farthest->frame - s.target))
            farthest = k;
    }
    if (dense >= dense_most)
        drop(farthest, farthest + 1);
}

void forget()
{
    s.index.clear();
    s.bytes.clear();
    s.dead = 0;
}

// The index of the checkpoint a run going to frame begins from; -1 for the start.
int before(int64_t frame)
{
    if (!s.enabled || !fiber::can_keep())
        return -1;
    return static_cast<int>(at_or_after(frame - refill + 1) - s.index.begin()) - 1;
}

} // namespace

int64_t spacing(int64_t frame)
{
    int64_t between = apart;
    for (int64_t edge = far; frame > edge; edge *= 2)
        between *= 2;
    return between;
}

int64_t from(int64_t frame)
{
    int k = before(frame);
    return k < 0 ? 0 : s.index[static_cast<size_t>(k)].frame;
}

void begin(int64_t frame)
{
    s.target = frame;
    if (frame < 0)
        forget();
    s.resume = frame < 0 ? -1 : before(frame);
}

int run(int (*entry)())
{
    s.looked = -1;
    s.began = 0;
    if (!s.enabled)
        return core::run(entry);
    if (s.resume < 0 || !fiber::can_keep())
        return fiber::run(entry);
    const kept k = s.index[static_cast<size_t>(std::exchange(s.resume, -1))];
    // Copied out first: checkpoints kept on the way add to the store.
    std::vector<uint8_t> state(s.bytes.begin() + static_cast<std::ptrdiff_t>(k.at),
                               s.bytes.begin() + static_cast<std::ptrdiff_t>(k.at + k.size));
    snapshot::reader in(state.data(), state.data() + state.size());
    core::restore(in);
    input::latch::mark m{};
    in.value(&m);
    input::live().resume(m);
    s.began = s.looked = k.frame;
    return fiber::resume(entry, in.at(), static_cast<size_t>(in.end() - in.at()));
}

void at_poll(int64_t polls)
{
    if (!s.enabled || polls == s.looked || !fiber::inside())
        return;
    s.looked = polls;
    const bool regular = polls > 0 && polls % spacing(polls) == 0;
    const bool dense = !regular && s.target >= 0 && polls % dense_apart == 0 && polls < s.target &&
                       polls >= s.target - dense_span;
    if (!regular && !dense)
        return;
    auto place = at_or_after(polls);
    if ((place != s.index.end() && place->frame == polls) || !fiber::can_keep())
        return;
    if (dense)
        make_dense_room();
    if (s.bytes.capacity() == 0)
        s.bytes.reserve(first_room);
    const size_t at = s.bytes.size();
    snapshot::writer out(&s.bytes);
    core::save(out);
    out.value(input::live().kept());
    if (fiber::keep(&s.bytes))
        return; // resumed here: this frame's checkpoint is in the store already
    s.index.insert(at_or_after(polls), kept{polls, at, s.bytes.size() - at, dense});
}

void drop_after(int64_t frame) { drop(at_or_after(frame + 1), s.index.end()); }

int count() { return static_cast<int>(s.index.size()); }

size_t bytes() { return s.bytes.size() - s.dead; }

int64_t began_at() { return s.began; }

void set_enabled(bool on)
{
    s.enabled = on;
    forget();
}

} // namespace checkpoints
