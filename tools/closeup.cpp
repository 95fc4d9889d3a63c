// SPDX-License-Identifier: MIT
// The close-up: giflib's decoder plays the recording image by image onto one page, and the
// images kept go, cut and enlarged, to the writer the recorder uses.
#include "tools/closeup.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gif_lib.h>

#include "core/canvas.h"
#include "device/common/images.h"
#include "device/common/message.h"

namespace closeup {

namespace {

using message::quoted;

constexpr long largest_scale = 16;
// The largest value of a signed 32-bit number, so it fits a long even where long has only 32 bits.
constexpr long largest_image = 2147483647L;
constexpr long shortest_hold = 2, longest_hold = 65535; // hundredths, as a GIF's delay holds them
constexpr int largest_side = 65535;                     // pixels, as a GIF's screen holds them

// A whole number that is the whole text, from 0 to high.
bool whole(const std::string &text, long high, long *out)
{
    long n = 0;
    const char *end = text.data() + text.size();
    auto [stop, fault] = std::from_chars(text.data(), end, n);
    // from_chars takes a minus sign and stops at the first character it cannot use, hence the
    // checks for n < 0 and for stop at the end: "-1" and "12x" both fail. A number too big for
    // long sets fault. On failure *out is left alone.
    if (text.empty() || fault != std::errc() || stop != end || n < 0 || n > high)
        return false;
    *out = n;
    return true;
}

// Two whole numbers on either side of the first separator.
bool pair(const std::string &text, char separator, long high_a, long high_b, long *a, long *b)
{
    size_t at = text.find(separator);
    // Only the first separator splits, so "1:2:3" fails on its second half "2:3". By then *a may
    // already be written: callers use the numbers only after true.
    return at != std::string::npos && whole(text.substr(0, at), high_a, a) && whole(text.substr(at + 1), high_b, b);
}

bool parse_crop(const std::string &v, region *out)
{
    size_t x = v.find('x'), plus = v.find('+');
    // The first plus must come after the x, or the length plus - x - 1 below would wrap around.
    if (x == std::string::npos || plus == std::string::npos || plus < x)
        return false;
    long w = 0, h = 0, left = 0, top = 0;
    // For "320x200+10+20" the cuts are "320", "200" and "10+20", the last split again by pair.
    // whole accepts 0, so an empty width or height is refused here; an offset of 0 is fine.
    if (!whole(v.substr(0, x), largest_side, &w) || !whole(v.substr(x + 1, plus - x - 1), largest_side, &h) ||
        !pair(v.substr(plus + 1), '+', largest_side, largest_side, &left, &top) || w == 0 || h == 0)
        return false;
    *out = {static_cast<int>(w), static_cast<int>(h), static_cast<int>(left), static_cast<int>(top)};
    return true;
}

// One option's value into the plan; false with *error for a value of the wrong shape.
bool parse_value(const std::string &option, const std::string &v, plan *out, std::string *error)
{
    // Doubles as the failure flag: it stays null while the value is good, and otherwise holds the
    // end of the message.
    const char *expected = nullptr;
    long a = 0, b = 0;
    if (option == "--crop") {
        if (!parse_crop(v, &out->crop))
            expected = "WxH+X+Y, the width and the height at least 1";
    } else if (option == "--scale") {
        if (whole(v, largest_scale, &a) && a >= 1)
            out->scale = static_cast<int>(a);
        else
            expected = "a whole number from 1 to 16";
    } else if (option == "--frames") {
        // FIRST may equal LAST: "5:5" asks for image 5 alone.
        if (pair(v, ':', largest_image, largest_image, &a, &b) && a <= b) {
            out->first = a;
            out->last = b;
        } else {
            expected = "FIRST:LAST, whole numbers, FIRST at most LAST";
        }
    } else if (pair(v, ':', largest_image, longest_hold, &a, &b) && b >= shortest_hold) {
        // This last branch takes any option not named above, so parse must have refused unknown
        // ones first. Holds are collected in the order given; whether their images lie within
        // --frames is checked only once all arguments are read.
        out->holds.push_back({a, static_cast<int>(b)});
    } else {
        expected = "N:T, an image and its time from 2 to 65535 hundredths";
    }
    if (!expected)
        return true;
    *error = "bad " + option + " " + quoted(v) + ": expected " + expected;
    return false;
}

// The palette index of each colour of a map; -1 for a colour that is none of the 16.
void palette_indices(const ColorMapObject *map, int (&out)[256])
{
    // Entries past the end of a short map stay -1 too, so a pixel that points there is refused
    // like one of a foreign colour.
    std::fill(std::begin(out), std::end(out), -1);
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        const GifColorType &c = map->Colors[i];
        // Packed as 0xRRGGBB, the form canvas::palette is compared in; only an exact match counts,
        // never the nearest colour.
        uint32_t rgb = static_cast<uint32_t>(c.Red) << 16 | static_cast<uint32_t>(c.Green) << 8 | c.Blue;
        for (int k = 0; k < 16; ++k)
            if (canvas::palette[k] == rgb)
                out[i] = k;
    }
}

// The rows of an interlaced image come in four passes, a plain image's in order.
int row_at(int i, int height, bool interlaced)
{
    if (!interlaced)
        return i;
    // With a height of 10 the passes hold rows 0 and 8, then 4, then 2 and 6, then the five odd
    // ones. For i = 3 the first two passes take off 2 and 1, leaving 0, so the line belongs at row
    // 2.
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        // The count is rounded up, so a pass's last partial step still yields its row; a pass that
        // would start below a short image has none.
        int rows = start[pass] < height ? (height - start[pass] + step[pass] - 1) / step[pass] : 0;
        if (i < rows)
            return start[pass] + i * step[pass];
        i -= rows;
    }
    // Reached only when i is not below height, which draw never asks for.
    return 0;
}

// A recording as a viewer plays it: one page that each image in turn is drawn over.
class player {
public:
    explicit player(const std::string &name) : name_(name)
    {
        int code = 0;
        gif_ = DGifOpenFileName(name.c_str(), &code);
        if (!gif_) {
            // After a failed open gif_ stays null and only fault() may be used: width(), height()
            // and next() go straight through gif_.
            fault_ = why(code);
            return;
        }
        if (gif_->SColorMap)
            palette_indices(gif_->SColorMap, global_);
        // Until the first image, and where an image is disposed of, the background shows.
        int b = gif_->SColorMap && gif_->SBackGroundColor < 256 ? global_[gif_->SBackGroundColor] : 0;
        // A background that is none of the 16 colours, or a file without a global map, falls back
        // to index 0.
        background_ = static_cast<uint8_t>(b < 0 ? 0 : b);
        // The page holds one palette index per byte, its rows packed without padding, so width()
        // is also the distance between rows.
        page_.assign(static_cast<size_t>(width()) * height(), background_);
        // One screen's width is enough for any line, because draw refuses an image that reaches
        // beyond the screen before reading its pixels.
        row_.resize(static_cast<size_t>(width()));
    }
    ~player()
    {
        int ignored = 0;
        if (gif_)
            DGifCloseFile(gif_, &ignored);
    }
    // A copy would close the same GIF handle a second time.
    player(const player &) = delete;
    player &operator=(const player &) = delete;

    const std::string &fault() const { return fault_; } // empty while all is well
    int width() const { return gif_->SWidth; }
    int height() const { return gif_->SHeight; }
    const uint8_t *page() const { return page_.data(); }
    int delay() const { return control_.DelayTime; } // of the image drawn last

    // Draws the next image onto the page: false at the end of the file, or with fault() set.
    bool next()
    {
        // The previous image's disposal waits until now, so that page() still shows that image
        // between two calls.
        dispose();
        // A graphics control block applies to one image only; without this reset, the next image
        // would inherit its time, disposal and transparent colour.
        control_ = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif_, &type) != GIF_OK)
                return failed();
            // The regular end leaves fault() empty, which is how make tells a recording that is
            // too short from one that cannot be read.
            if (type == TERMINATE_RECORD_TYPE)
                return false;
            if (type == IMAGE_DESC_RECORD_TYPE)
                return draw();
            if (type == EXTENSION_RECORD_TYPE && !extension())
                return false;
        }
    }

private:
    std::string why(int code) const
    {
        const char *text = GifErrorString(code);
        return quoted(name_) + ": " + (text ? text : "not a GIF");
    }
    bool failed()
    {
        fault_ = why(gif_->Error);
        return false;
    }
    bool refuse(const std::string &what)
    {
        // drawn_ counts the images finished so far, so it is also the number of the one being
        // refused, counted from 0 as --frames does.
        fault_ = quoted(name_) + ": image " + std::to_string(drawn_) + " " + what;
        return false;
    }

    // Keeps the time, the disposal and the transparent colour of the image that follows.
    bool extension()
    {
        int code = 0;
        GifByteType *block = nullptr;
        if (DGifGetExtension(gif_, &code, &block) != GIF_OK)
            return failed();
        // giflib puts the block's length in its first byte: 4 is the size of a graphics control
        // block, and the data begins one byte later.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4)
            DGifExtensionToGCB(block[0], block + 1, &control_);
        // Every sub-block has to be read, up to the null that ends them, before the next record
        // can be; this also skips comments and other extensions.
        while (block)
            if (DGifGetExtensionNext(gif_, &block) != GIF_OK)
                return failed();
        return true;
    }

    bool draw()
    {
        if (DGifGetImageDesc(gif_) != GIF_OK)
            return failed();
        const GifImageDesc &d = gif_->Image;
        // Keeps the writes below inside page_ and the decoded line inside row_; nothing further
        // down checks bounds.
        if (d.Left < 0 || d.Top < 0 || d.Width < 1 || d.Height < 1 || d.Left + d.Width > width() ||
            d.Top + d.Height > height())
            return refuse("leaves the screen");
        if (!d.ColorMap && !gif_->SColorMap)
            return refuse("has no colours");
        // Only the current page is kept, so there would be nothing to restore.
        if (control_.DisposalMode == DISPOSE_PREVIOUS)
            return refuse("asks for the page before it back, which no recording does");
        // An image's own map takes the place of the global one for that image only; global_ is
        // left as it was for the next.
        const int *colors = global_;
        if (d.ColorMap) {
            palette_indices(d.ColorMap, local_);
            colors = local_;
        }
        for (int i = 0; i < d.Height; ++i) {
            if (DGifGetLine(gif_, row_.data(), d.Width) != GIF_OK)
                return failed();
            // Lines arrive in file order, and row_at says where each belongs within the image's
            // rectangle.
            uint8_t *shown = page_.data() + static_cast<size_t>(d.Top + row_at(i, d.Height, d.Interlace)) * width();
            for (int x = 0; x < d.Width; ++x) {
                // A transparent pixel leaves the page as it was. This test comes before the colour
                // check, so the transparent entry may have any colour; with no transparent colour
                // set the value is -1, which no pixel equals.
                if (row_[x] == control_.TransparentColor)
                    continue;
                // Checked for each pixel used rather than for the map, so a map may hold foreign
                // colours as long as no visible pixel points at them.
                if (colors[row_[x]] < 0)
                    return refuse("has a colour that is none of the 16");
                shown[d.Left + x] = static_cast<uint8_t>(colors[row_[x]]);
            }
        }
        // Kept for the next call of dispose, as control_ is reset before the next image is read.
        area_ = {d.Width, d.Height, d.Left, d.Top};
        disposal_ = control_.DisposalMode;
        ++drawn_;
        return true;
    }

    // What the image before asked to be done with its rectangle once shown.
    void dispose()
    {
        // Only a disposal to the background changes the page; with the other modes let through,
        // the image stays and the next is drawn over it.
        if (disposal_ != DISPOSE_BACKGROUND)
            return;
        for (int y = area_.top; y < area_.top + area_.height; ++y)
            std::memset(page_.data() + static_cast<size_t>(y) * width() + area_.left, background_,
                        static_cast<size_t>(area_.width));
        // Cleared so that another call of next() without a new image does not wipe the same
        // rectangle again.
        disposal_ = DISPOSAL_UNSPECIFIED;
    }

    std::string name_, fault_;
    GifFileType *gif_ = nullptr;
    int global_[256] = {}, local_[256] = {};
    uint8_t background_ = 0;
    std::vector<uint8_t> page_;
    std::vector<GifPixelType> row_;
    GraphicsControlBlock control_{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    region area_;
    int disposal_ = DISPOSAL_UNSPECIFIED;
    long drawn_ = 0;
};

// Each pixel of the crop of page as a scale x scale square of out.
void enlarge(const uint8_t *page, int page_width, const region &c, int scale, uint8_t *out)
{
    // At scale 3, columns 0 to 2 of the output come from column 0 of the crop and 3 to 5 from
    // column 1; rows repeat the same way. out must hold width * height * scale * scale bytes, and
    // the crop must lie within the page.
    const int out_width = c.width * scale;
    for (int y = 0; y < c.height * scale; ++y) {
        const uint8_t *source = page + static_cast<size_t>(c.top + y / scale) * page_width + c.left;
        uint8_t *target = out + static_cast<size_t>(y) * out_width;
        for (int x = 0; x < out_width; ++x)
            target[x] = source[x / scale];
    }
}

int time_of(const plan &p, long image, int own)
{
    // The first match wins, so of two --hold options for the same image the earlier one counts.
    for (const hold &h : p.holds)
        if (h.image == image)
            return h.hundredths;
    return own;
}

} // namespace

const char *usage()
{
    return "usage: ballsim-closeup IN.gif OUT.gif --crop WxH+X+Y --scale N --frames FIRST:LAST [--hold N:T]...\n"
           "  images FIRST to LAST of IN (counted from 0), each cut to WxH at X,Y with every pixel\n"
           "  made N x N; image N shown for T hundredths of a second, the others for their own time.\n"
           "  Every option may be written --option=value.\n";
}

// Fills the plan as it goes, so *out may be half filled after false; the two names are written
// only on success.
bool parse(int argc, const char *const *argv, plan *out, std::string *in, std::string *out_name, std::string *error)
{
    *out = plan{};
    std::vector<std::string> names, given;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i], value;
        // A lone "-" counts as a file name, not an option.
        if (option.size() < 2 || option[0] != '-') {
            names.push_back(option);
            continue;
        }
        size_t equals = option.find('=');
        // Remembered apart from the value, so that "--crop=" is refused as an empty value and does
        // not swallow the next argument.
        bool valued = equals != std::string::npos;
        if (valued) {
            value = option.substr(equals + 1);
            option.resize(equals);
        }
        if (option != "--crop" && option != "--scale" && option != "--frames" && option != "--hold") {
            *error = "unknown option " + quoted(option);
            return false;
        }
        // An argument that begins with two dashes is taken for the next option, so "--crop --scale
        // 2" reports --crop as lacking its value.
        if (!valued && (i + 1 == argc || std::string(argv[i + 1]).starts_with("--"))) {
            *error = option + " needs a value";
            return false;
        }
        if (!valued)
            value = argv[++i];
        // Only --hold may be repeated, once for each image whose time is to change.
        if (option != "--hold" && std::find(given.begin(), given.end(), option) != given.end()) {
            *error = option + " is given twice";
            return false;
        }
        given.push_back(option);
        if (!parse_value(option, value, out, error))
            return false;
    }
    if (names.size() != 2) {
        *error = names.size() < 2 ? "needs the GIF to read and the GIF to write"
                                  : "one GIF to read and one to write, then " + quoted(names[2]);
        return false;
    }
    for (const char *needed : {"--crop", "--scale", "--frames"})
        if (std::find(given.begin(), given.end(), needed) == given.end()) {
            *error = std::string(needed) + " is missing";
            return false;
        }
    // Has to wait until all arguments are read, since --frames may come after --hold.
    for (const hold &h : out->holds)
        if (h.image < out->first || h.image > out->last) {
            *error = "--hold " + std::to_string(h.image) + " is not among --frames";
            return false;
        }
    *in = names[0];
    *out_name = names[1];
    return true;
}

bool make(const std::string &in, std::FILE *out, const plan &p, std::string *error)
{
    player recording(in);
    if (!recording.fault().empty()) {
        *error = recording.fault();
        return false;
    }
    const region &c = p.crop;
    // parse knows nothing of the recording's size, so the crop can be checked only once the file
    // is open.
    if (c.width < 1 || c.height < 1 || c.left < 0 || c.top < 0 || c.left + c.width > recording.width() ||
        c.top + c.height > recording.height()) {
        *error = quoted(in) + ": the crop " + std::to_string(c.width) + "x" + std::to_string(c.height) + "+" +
                 std::to_string(c.left) + "+" + std::to_string(c.top) + " leaves its " +
                 std::to_string(recording.width()) + "x" + std::to_string(recording.height()) + " screen";
        return false;
    }
    // Both sides of the result must fit a GIF's screen: a crop 5000 pixels wide at scale 16 would
    // be 80000, beyond 65535.
    if (p.scale < 1 || c.width * p.scale > largest_side || c.height * p.scale > largest_side) {
        *error = "the close-up would be wider or taller than a GIF can be";
        return false;
    }

    std::vector<uint8_t> big(static_cast<size_t>(c.width) * p.scale * c.height * p.scale);
    images::gif_stream stream(out);
    // Playing starts at image 0 whatever FIRST is, because each image may change only part of the
    // page. With --frames 5:7, images 0 to 7 are drawn and the last three are written.
    for (long image = 0; image <= p.last; ++image) {
        // The images drawn so far were numbered 0 to image - 1, so at this point image is also how
        // many the file holds.
        if (!recording.next()) {
            *error = !recording.fault().empty() ? recording.fault()
                                                 : quoted(in) + " holds " + std::to_string(image) +
                                                       " images: none is numbered " + std::to_string(p.last);
            return false;
        }
        if (image < p.first)
            continue;
        enlarge(recording.page(), recording.width(), c, p.scale, big.data());
        stream.add(big.data(), c.width * p.scale, c.height * p.scale, time_of(p, image, recording.delay()));
    }
    // big still holds the last image enlarged, at the same size as those added, and finish is
    // given it once more.
    if (!stream.finish(big.data(), c.width * p.scale, c.height * p.scale)) {
        *error = "cannot write the close-up";
        return false;
    }
    return true;
}

} // namespace closeup
