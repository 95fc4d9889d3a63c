// SPDX-License-Identifier: MIT
// The core's part of a program's state at a keyboard poll, for a backend that keeps
// checkpoints of a run: the graphics state with its pages run-length coded, the generator's
// state, and the lab's watch (pointers into the program's stack, which the checkpoint holds
// as well) and count. Written into bytes and read back; nothing else of the core is touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace snapshot {

// Bytes appended to a buffer that only grows: it allocates only past its capacity.
class writer {
public:
    explicit writer(std::vector<uint8_t> *out) : out_(out) {}
    void put(const void *data, size_t size)
    {
        const auto *p = static_cast<const uint8_t *>(data);
        out_->insert(out_->end(), p, p + size);
    }
    template <class plain> void value(const plain &v) { put(&v, sizeof v); }
    void byte(uint8_t b) { out_->push_back(b); }
    void number(uint64_t v); // seven bits a byte, low bits first

private:
    std::vector<uint8_t> *out_;
};

// The same bytes read back in the order written.
class reader {
public:
    reader(const uint8_t *at, const uint8_t *end) : at_(at), end_(end) {}
    void get(void *data, size_t size)
    {
        std::memcpy(data, at_, size);
        at_ += size;
    }
    template <class plain> void value(plain *v) { get(v, sizeof *v); }
    uint8_t byte() { return *at_++; }
    uint64_t number();
    const uint8_t *at() const { return at_; }
    const uint8_t *end() const { return end_; }

private:
    const uint8_t *at_, *end_;
};

} // namespace snapshot

namespace core {

// The whole of the core's run state, as it stands.
void save(snapshot::writer &out);
// Back to a state that save() wrote in this process. Every row of the pages counts as
// drawn, as after initgraph: the picture a backend last showed is not the one restored.
void restore(snapshot::reader &in);

} // namespace core

namespace canvas {
void save(snapshot::writer &out);
void restore(snapshot::reader &in);
// A page of colour indices as runs: the run's colour in the high four bits of a byte, its
// length less one in the low four, 15 there meaning 16 and more, the rest in a number after.
void encode_runs(const uint8_t *pixels, size_t size, snapshot::writer &out);
void decode_runs(snapshot::reader &in, uint8_t *pixels, size_t size);
} // namespace canvas

namespace lab {
void save(snapshot::writer &out);
void restore(snapshot::reader &in);
} // namespace lab

namespace dev {
uint32_t generator_state();
void set_generator_state(uint32_t state);
} // namespace dev
