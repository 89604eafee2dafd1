// Records the codec's texts (see text_fixture.h) into a gzip file, once,
// before a change that must not alter them; tst_text_fixture compares.
//   make_text_fixture <output.txt.gz>
#include "text_fixture.h"

#include <zlib.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_text_fixture <output.txt.gz>\n");
        return 2;
    }
    gzFile out = gzopen(argv[1], "wb9");
    if (!out) {
        std::fprintf(stderr, "make_text_fixture: cannot write %s\n", argv[1]);
        return 1;
    }
    size_t lines = 0;
    bool ok = true;
    const text_fixture::Sink sink = [&](const std::string &line) {
        ok = ok && gzwrite(out, line.data(), unsigned(line.size())) == int(line.size()) && gzputc(out, '\n') == '\n';
        ++lines;
    };
    for (const text_fixture::Capture &capture : text_fixture::kCaptures) {
        if (!text_fixture::emit_capture(capture, sink)) {
            std::fprintf(stderr, "make_text_fixture: capture not found: %s\n", capture.name);
            ok = false;
        }
    }
    text_fixture::emit_random(sink);
    ok = gzclose(out) == Z_OK && ok;
    std::printf("%zu lines written to %s\n", lines, argv[1]);
    return ok ? 0 : 1;
}
