# cmake -DIN=FILE -DOUT=SOURCE -DSYMBOL=NAME -P embed.cmake
# Writes SOURCE, a C++ file defining the bytes of FILE as NAME[] and their count as
# NAME_size, so that the launcher carries the pictures it shows and needs no data folder.
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
get_filename_component(from ${IN} NAME)
file(WRITE ${OUT}.new "// Made by launcher/embed.cmake from ${from}.
#include <cstddef>
extern const unsigned char ${SYMBOL}[];
extern const std::size_t ${SYMBOL}_size;
const unsigned char ${SYMBOL}[] = {
    ${bytes}
};
const std::size_t ${SYMBOL}_size = sizeof ${SYMBOL};
")
file(RENAME ${OUT}.new ${OUT})
