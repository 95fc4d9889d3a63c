// SPDX-License-Identifier: MIT
#include "core/snapshot.h"

#include "core/device.h"

namespace snapshot {

// The low seven bits go first and a set top bit says another byte follows: 300 becomes 0xAC, 0x02.
void writer::number(uint64_t v)
{
    while (v >= 0x80) {
        byte(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    byte(static_cast<uint8_t>(v));
}

uint64_t reader::number()
{
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t b = byte();
        v |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
    }
}

} // namespace snapshot

namespace canvas {

namespace {

uint64_t word_at(const uint8_t *p)
{
    // Copied rather than read through a cast pointer, since p can have any alignment.
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

} // namespace

void encode_runs(const uint8_t *pixels, size_t size, snapshot::writer &out)
{
    size_t i = 0;
    while (i < size) {
        uint8_t colour = pixels[i];
        size_t j = i + 1;
        if (colour == 0) {
            // The pages are mostly black: the gaps between outlines are skipped a word at a time.
            while (j + 8 <= size && word_at(pixels + j) == 0)
                j += 8;
        }
        // Finishes the run bytewise: the word loop stops before a word holding any nonzero pixel
        // and before a tail under eight bytes.
        while (j < size && pixels[j] == colour)
            ++j;
        size_t length = j - i;
        if (length < 16) {
            out.byte(static_cast<uint8_t>(colour << 4 | (length - 1)));
        } else {
            // Twenty pixels of colour 4 give 0x4F, then the number 4; exactly 16 pixels give a 0
            // there.
            out.byte(static_cast<uint8_t>(colour << 4 | 15));
            out.number(length - 16);
        }
        i = j;
    }
}

// Needs the size given to encode_runs: the loop ends by pixels filled, as the runs carry no end
// mark.
void decode_runs(snapshot::reader &in, uint8_t *pixels, size_t size)
{
    size_t i = 0;
    while (i < size) {
        uint8_t b = in.byte();
        size_t length = (b & 15) < 15 ? (b & 15) + 1u : 16 + in.number();
        std::memset(pixels + i, b >> 4, length);
        i += length;
    }
}

} // namespace canvas

namespace core {

// The parts carry no tags, so restore must read them in this same order.
void save(snapshot::writer &out)
{
    canvas::save(out);
    out.value(dev::generator_state());
    lab::save(out);
}

void restore(snapshot::reader &in)
{
    canvas::restore(in);
    uint32_t seed = 0;
    in.value(&seed);
    dev::set_generator_state(seed);
    lab::restore(in);
}

} // namespace core
