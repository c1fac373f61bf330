// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// Runs the behaviour cases against one module built for the MATLAB interface,
// loaded into our stand-in host the way the host loads it:
//
//   standin_runner [--outputs FILE] MODULE-FILE NAME KERNEL CASES-FILE...
//
// First checks the module's exports: mexFunction and mexfilerequiredapiversion
// are there, the release stamp writes 131450 and 0 whatever the ints held, and
// the kernel KERNEL is not visible. Then runs every case of NAME in the files
// and closes with "N passed, N failed". With --outputs, it also writes to FILE
// what each case's call gave, one line per case: the error text, or the
// result's class, dimensions and every element's bits, so that two builds'
// files can be compared byte for byte.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "standin.h"

#if defined(_WIN32)
#include <windows.h>
namespace {
// Turns lines of text into host arrays, passes them to a module's entry through standin_call and
// checks the array or error text that comes back. main handles the options, loads the library with
// open_module and find, checks the exports, then splits each matching line and gives it to
// run_case. That builds the inputs and the expected value with the same parser, value_reader, and
// leaves the judgement to compare. Arrays are held in unique_ptr, so a parse_error thrown halfway
// through a value frees what was already built. main catches that error per line, so one malformed
// case counts as a failure and the rest still run.
void* open_module(const char* path) { return reinterpret_cast<void*>(LoadLibraryA(path)); }
void* find(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(module), name));
}
}  // namespace
#else
#include <dlfcn.h>
namespace {
// RTLD_NOW makes an unresolved symbol fail the load here instead of in the middle of a case;
// RTLD_LOCAL keeps the module's symbols out of the lookup of libraries loaded later.
void* open_module(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
// Null means the name is not exported, which main treats as a failure for the entry points and as
// success for the kernel.
void* find(void* module, const char* name) { return dlsym(module, name); }
}  // namespace
#endif

namespace {

// Lets unique_ptr free an array with its nested cells. The pointer skips the deleter when it holds
// null, which is how an omitted value is represented.
struct destroy {
    void operator()(mxArray* a) const { standin_destroy(a); }
};
using array = std::unique_ptr<mxArray, destroy>;

// Empty pieces are kept, so n separators always give n + 1 pieces and an empty string gives one
// empty piece. "2x3" split at "x" gives "2" and "3".
std::vector<std::string> split(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t next; (next = s.find(sep, at)) != std::string::npos; at = next + sep.size())
        out.push_back(s.substr(at, next - at));
    out.push_back(s.substr(at));
    return out;
}

struct parse_error {
    std::string what;
};

// Reads a prefix notation in which a kind token is followed by dimensions and then the contents,
// with cells nesting by recursion. "c 1x2 d 1x1 5 _" is a 1x2 cell holding the double 5 and an
// empty slot. All levels share the cursor at_, so each read must consume exactly its own tokens.
class value_reader {
  public:
    explicit value_reader(const std::string& text) {
        std::istringstream in(text);
        for (std::string t; in >> t;) tokens_.push_back(t);
    }
    array read() {
        const std::string kind = next();
        // As a cell element this leaves the slot null; as a whole input it passes a null pointer
        // to the module.
        if (kind == "_") return nullptr;
        if (kind == "s") return make(standin_struct, {1, 1});
        if (kind == "S") return make(standin_struct, dims(next()));
        if (kind == "fh") return make(standin_function, {1, 1});
        if (kind == "big") {  // sizes only, no data: what no test could allocate
            const std::string of = next();
            const std::vector<std::size_t> d = dims(next());
            return array(standin_array_stored(of == "c" ? standin_cell : standin_double, d.size(), d.data(),
                                              standin_none, 0));
        }
        // The text is a single token, so it cannot contain white space: "t abc" makes a 1x3 char
        // array.
        if (kind == "t") {
            const std::string text = next();
            array a = make(standin_char, {1, text.size()});
            auto* chars = static_cast<std::uint16_t*>(mxGetData(a.get()));
            // Going through unsigned char keeps bytes above 127 from being sign-extended: 0xE9
            // becomes 233, not 65513.
            for (std::size_t i = 0; i < text.size(); ++i) chars[i] = static_cast<unsigned char>(text[i]);
            return a;
        }
        if (kind == "sp" || kind == "z" || numeric_class(kind) >= 0) {
            const std::vector<std::size_t> d = dims(next());
            std::size_t n = 1;
            for (std::size_t x : d) n *= x;
            // A complex value lists 2n numbers, of which the loop that fills the array uses the
            // first n. The others must still be read, or they would be left over as stray tokens.
            std::vector<double> v(kind == "z" ? 2 * n : n);
            for (double& x : v) x = number(next());
            if (kind == "sp") {  // its nonzeros only, as a sparse array keeps them
                std::vector<double> nonzeros;
                // Dimensions stay those of the full matrix: "sp 1x3 0 5 0" reports 1x3 and stores
                // the single value 5. NaN compares unequal to zero and is kept; negative zero is
                // dropped.
                for (double x : v)
                    if (x != 0) nonzeros.push_back(x);
                array a(standin_array_stored(standin_double, d.size(), d.data(), standin_sparse, nonzeros.size()));
                if (!nonzeros.empty())
                    std::memcpy(mxGetData(a.get()), nonzeros.data(), nonzeros.size() * sizeof(double));
                return a;
            }
            const auto cls = static_cast<standin_class>(kind == "z" ? standin_double : numeric_class(kind));
            array a(kind == "z" ? standin_array_stored(cls, d.size(), d.data(), standin_complex, 0)
                                : standin_array(cls, d.size(), d.data()));
            void* data = mxGetData(a.get());
            // Numbers fill the array in storage order, so a matrix is written column by column.
            // With no elements the data pointer is null and is not touched.
            for (std::size_t i = 0; i < n; ++i) put(cls, data, i, v[i]);
            return a;
        }
        if (kind == "c") {
            array a = make(standin_cell, dims(next()));
            const std::size_t n = mxGetNumberOfElements(a.get());
            // release hands the element to the cell. If a later element throws, the destructor of
            // the cell frees those already stored.
            for (std::size_t i = 0; i < n; ++i) standin_set_cell(a.get(), i, read().release());
            return a;
        }
        throw parse_error{"unknown value kind '" + kind + "'"};
    }
    bool done() const { return at_ == tokens_.size(); }

  private:
    // The class a token of a full array names, or -1.
    static int numeric_class(const std::string& kind) {
        static const struct {
            const char* kind;
            standin_class cls;
        } kinds[] = {{"d", standin_double},   {"l", standin_logical}, {"f", standin_single},  {"ch", standin_char},
                     {"i8", standin_int8},    {"u8", standin_uint8},  {"i16", standin_int16}, {"u16", standin_uint16},
                     {"i32", standin_int32},  {"u32", standin_uint32}, {"i64", standin_int64}, {"u64", standin_uint64}};
        for (const auto& k : kinds)
            if (kind == k.kind) return k.cls;
        return -1;
    }
    template <class T>
    static void store(void* data, std::size_t i, double v) {
        // Every number arrives as a double, so 64-bit integers are exact only as far as a double
        // is: 9007199254740993 is stored as 9007199254740992.
        static_cast<T*>(data)[i] = static_cast<T>(v);
    }
    static void put(standin_class cls, void* data, std::size_t i, double v) {
        switch (cls) {
            case standin_double: store<double>(data, i, v); break;
            // Any nonzero number becomes 1, so "l 1x1 5" stores true as the byte 1.
            case standin_logical: store<unsigned char>(data, i, v != 0); break;
            case standin_single: store<float>(data, i, v); break;
            case standin_char: store<std::uint16_t>(data, i, v); break;
            case standin_int8: store<std::int8_t>(data, i, v); break;
            case standin_uint8: store<std::uint8_t>(data, i, v); break;
            case standin_int16: store<std::int16_t>(data, i, v); break;
            case standin_uint16: store<std::uint16_t>(data, i, v); break;
            case standin_int32: store<std::int32_t>(data, i, v); break;
            case standin_uint32: store<std::uint32_t>(data, i, v); break;
            case standin_int64: store<std::int64_t>(data, i, v); break;
            case standin_uint64: store<std::uint64_t>(data, i, v); break;
            default: break;
        }
    }
    std::string next() {
        // The only check for truncated input; the readers above rely on it instead of counting
        // tokens beforehand.
        if (at_ == tokens_.size()) throw parse_error{"value ends early"};
        return tokens_[at_++];
    }
    static array make(standin_class cls, std::vector<std::size_t> d) {
        return array(standin_array(cls, d.size(), d.data()));
    }
    static std::vector<std::size_t> dims(const std::string& t) {
        std::vector<std::size_t> d;
        for (const std::string& part : split(t, "x")) d.push_back(std::strtoull(part.c_str(), nullptr, 10));
        if (d.size() < 2) throw parse_error{"bad dimensions '" + t + "'"};
        return d;
    }
    static double number(const std::string& t) {
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        // The whole token has to be a number, so "1.5x" is refused. strtod also takes "nan", "inf"
        // and hexadecimal floats, which lets cases name exact values.
        if (end == t.c_str() || *end != '\0') throw parse_error{"bad number '" + t + "'"};
        return v;
    }
    std::vector<std::string> tokens_;
    std::size_t at_ = 0;
};

array parse(const std::string& text) {
    value_reader r(text);
    array a = r.read();
    // Catches a value with more numbers than its dimensions call for, such as "d 1x2 1 2 3".
    if (!r.done()) throw parse_error{"tokens left over in '" + text + "'"};
    return a;
}

// Copying the bytes avoids an aliasing violation and tells 0 from -0, which == would not.
std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

std::string shape(const mxArray* a) {
    std::string s;
    for (std::size_t d = 0; d < standin_ndims(a); ++d) s += (d ? "x" : "") + std::to_string(standin_dims(a)[d]);
    return s;
}

// An element of a full array that is not double: its value, as an integer
// (the bits of a single).
std::string element_text(const mxArray* a, std::size_t i) {
    const std::size_t size = standin_element_size(a);
    std::uint64_t u = 0;
    std::memcpy(&u, static_cast<const unsigned char*>(mxGetData(a)) + i * size, size);  // little-endian hosts
    const bool is_signed = standin_class_of(a) == standin_int8 || standin_class_of(a) == standin_int16 ||
                           standin_class_of(a) == standin_int32 || standin_class_of(a) == standin_int64;
    // Extends the sign by hand: an int8 of -3 is read as 253, its top bit is set, and filling the
    // bits above the eighth gives -3 again. The size test is needed because shifting a 64-bit
    // value by 64 is undefined.
    if (is_signed && size < 8 && (u >> (8 * size - 1)) != 0) u |= ~std::uint64_t{0} << (8 * size);
    return is_signed ? std::to_string(static_cast<std::int64_t>(u)) : std::to_string(u);
}

// Empty when got matches want; else what differs.
std::string compare(const mxArray* want, const mxArray* got, double ulps) {
    if (got == nullptr) return "no output in slot 0";
    // Class and size are settled before any element is read, since the loop indexes both arrays
    // with the count and element size of the expected one.
    if (standin_class_of(want) != standin_class_of(got)) return "class differs";
    if (shape(want) != shape(got)) return "size " + shape(got) + ", expected " + shape(want);
    const std::size_t n = mxGetNumberOfElements(want);
    for (std::size_t i = 0; i < n; ++i) {
        if (standin_class_of(want) != standin_double) {  // every byte of the element
            const std::size_t size = standin_element_size(want);
            const auto* w = static_cast<const unsigned char*>(mxGetData(want)) + i * size;
            const auto* g = static_cast<const unsigned char*>(mxGetData(got)) + i * size;
            if (std::memcmp(w, g, size) != 0) return "element " + std::to_string(i) + " is " + element_text(got, i);
        } else {
            const double w = static_cast<const double*>(mxGetData(want))[i];
            const double g = static_cast<const double*>(mxGetData(got))[i];
            // Three ways to match: identical bits, NaN on both sides whatever the payload, or a
            // distance within the tolerance. The unit is the gap above |w|, so for w = 1 and ulps
            // = 2 the limit is 2 * 2^-52. With ulps = 0 the signs of zeros must agree, and an
            // infinite w needs identical bits in either mode.
            const bool same = bits(w) == bits(g) || (std::isnan(w) && std::isnan(g)) ||
                              (ulps > 0 && std::isfinite(w) &&
                               std::fabs(g - w) <= ulps * (std::nextafter(std::fabs(w), INFINITY) - std::fabs(w)));
            if (!same) {
                // Large enough: the index takes at most 20 characters and each number at most 24,
                // which with the fixed text makes 91.
                char buf[96];
                std::snprintf(buf, sizeof buf, "element %zu is %.17g, expected %.17g", i, g, w);
                return buf;
            }
        }
    }
    return "";
}

// What a call gave, as one line of --outputs: "! text", or the class, the
// dimensions and each element's bits in hexadecimal.
std::string described(int failed, const char* message, const mxArray* out) {
    if (failed) return std::string("! ") + message;
    if (out == nullptr) return "no output";
    // The class is written as its enum number, so files are comparable only between runners built
    // with the same numbering.
    std::string d = std::to_string(int(standin_class_of(out))) + " " + shape(out);
    const std::size_t n = mxGetNumberOfElements(out);
    for (std::size_t i = 0; i < n; ++i) {
        char buf[24];
        if (standin_class_of(out) != standin_double)
            std::snprintf(buf, sizeof buf, " %s", element_text(out, i).c_str());
        else
            std::snprintf(buf, sizeof buf, " %016llx",
                          static_cast<unsigned long long>(bits(static_cast<const double*>(mxGetData(out))[i])));
        d += buf;
    }
    return d;
}

// Runs one case line; empty when it passes. What the call gave goes to
// *record where it is given.
std::string run_case(mex_entry* entry, const std::vector<std::string>& fields, std::string* record) {
    std::vector<array> inputs;
    // Field 0 is the module or group name, field 1 the case's title and the last field the
    // expectation; what lies between are the inputs. Three fields therefore mean a call with no
    // inputs.
    for (std::size_t f = 2; f + 1 < fields.size(); ++f) inputs.push_back(parse(fields[f]));
    std::vector<const mxArray*> prhs;
    // Borrowed pointers: inputs keeps ownership and has to outlive the call.
    for (const array& a : inputs) prhs.push_back(a.get());
    prhs.push_back(nullptr);  // never read: the modules read only the inputs they are given
    mxArray* plhs[1] = {nullptr};
    const char* message = nullptr;
    const int nrhs = static_cast<int>(inputs.size());
    // An error in the module jumps back into standin_call, not past this function, so the vectors
    // here are destroyed normally in both outcomes.
    const int failed = standin_call(entry, 1, plhs, nrhs, prhs.data(), &message);
    array out(plhs[0]);
    // Recorded before the expectation is looked at, so a failing case still shows what the call
    // gave.
    if (record != nullptr) *record = described(failed, message, out.get());
    const std::string& expect = fields.back();
    // The expectation is either "! text" for an error, or a mode followed by a value: "= d 1x1 4"
    // asks for exact bits, "~2 d 1x1 4" allows 2 ulps.
    if (expect.rfind("! ", 0) == 0) {
        const std::string want = expect.substr(2);
        if (!failed) return "expected error \"" + want + "\", got a result";
        // The whole message must match, not just a part of it.
        if (want != message) return "expected error \"" + want + "\", got \"" + message + "\"";
        return "";
    }
    if (failed) return std::string("unexpected error \"") + message + "\"";
    const std::size_t space = expect.find(' ');
    const std::string mode = expect.substr(0, space);
    double ulps = 0;
    if (mode[0] == '~')
        ulps = std::strtod(mode.c_str() + 1, nullptr);
    else if (mode != "=")
        throw parse_error{"bad expectation '" + mode + "'"};
    const array want = parse(expect.substr(space + 1));
    return compare(want.get(), out.get(), ulps);
}

}  // namespace

int main(int argc, char** argv) {
    // "wb": the same bytes on every platform, no line ends of Windows.
    std::FILE* outputs = nullptr;
    if (argc > 2 && std::strcmp(argv[1], "--outputs") == 0) {
        outputs = std::fopen(argv[2], "wb");
        if (outputs == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 2;
        }
        // Each option shifts the arguments along so that the module path ends up at argv[1]. As
        // options are looked for only there, --outputs has to come before --group.
        argv += 2;
        argc -= 2;
    }
    // --group GROUP FORM: the module also runs the rows of GROUP ("polygon
    // sets": every module of that kind), their error texts in its FORM (bare,
    // or named: led by the name and " :  ").
    std::string group, form = "bare";
    if (argc > 3 && std::strcmp(argv[1], "--group") == 0) {
        group = argv[2];
        form = argv[3];
        argv += 3;
        argc -= 3;
    }
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s [--outputs FILE] [--group GROUP FORM] MODULE-FILE NAME KERNEL CASES-FILE...\n",
                     argv[0]);
        return 2;
    }
    const std::string name = argv[2];
    int passed = 0, failed = 0;
    auto verdict = [&](bool ok, const std::string& what) {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            std::printf("FAIL %s\n", what.c_str());
        }
    };

    void* module = open_module(argv[1]);
    if (module == nullptr) {
        // Prints the closing line itself, so a reader of the totals finds them here too. Exit code
        // 1 means failed checks, 2 a bad command line or output file.
        std::printf("FAIL cannot load %s\n0 passed, 1 failed\n", argv[1]);
        return 1;
    }
    auto* entry = reinterpret_cast<mex_entry*>(find(module, "mexFunction"));
    using stamp_fn = void(unsigned int*, unsigned int*);
    auto* stamp = reinterpret_cast<stamp_fn*>(find(module, "mexfilerequiredapiversion"));
    verdict(entry != nullptr, name + " exports mexFunction");
    verdict(stamp != nullptr, name + " exports mexfilerequiredapiversion");
    verdict(find(module, argv[3]) == nullptr, name + " keeps its kernel " + argv[3] + " internal");
    if (stamp != nullptr) {
        // The varied start values expose a stamp that leaves an int alone or merely sets bits in
        // it. Starting from 0, an untouched release stays 0 and an untouched api stays 0xffffffff;
        // starting from 0xffffffff, OR-ing into release would leave it wrong.
        for (unsigned int before : {0u, 0xffffffffu, 131450u, 12345u}) {
            unsigned int release = before, api = ~before;
            stamp(&release, &api);
            verdict(release == 131450u && api == 0u, name + " release stamp writes 131450 and 0");
        }
    }

    // Without an entry there is nothing to call; its absence has already been counted as a failure
    // above.
    for (int f = 4; f < argc && entry != nullptr; ++f) {
        std::ifstream in(argv[f]);
        if (!in) {
            verdict(false, std::string("cannot open ") + argv[f]);
            continue;
        }
        int lineno = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineno;
            // Case files with Windows line ends would otherwise carry the carriage return into the
            // last field, the expectation.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The blank test comes first, so line[0] exists when it is read.
            if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
            const std::vector<std::string> fields = split(line, " | ");
            // A file may hold cases of several modules; rows for others are skipped without being
            // counted. The test for an empty group keeps a row with an empty first field from
            // matching when no --group was given.
            if (fields.size() < 3 || (fields[0] != name && (group.empty() || fields[0] != group))) continue;
            std::vector<std::string> row = fields;
            // Only error expectations of group rows change. For a module called foo, "! bad size"
            // becomes "! foo :  bad size".
            if (fields[0] == group && form == "named" && row.back().rfind("! ", 0) == 0)
                row.back() = "! " + name + " :  " + row.back().substr(2);
            std::string problem, record;
            try {
                problem = run_case(entry, row, outputs != nullptr ? &record : nullptr);
            } catch (const parse_error& e) {
                problem = "malformed case: " + e.what;
            }
            // A line is written for malformed cases too, with an empty record if parsing failed
            // before the call, so the files of two runs stay aligned line by line.
            if (outputs != nullptr) {
                // The case file by its name alone: the two runs see it by different paths.
                const std::string path = argv[f];
                const std::size_t slash = path.find_last_of("/\\");
                std::fprintf(outputs, "%s:%d %s\n", path.substr(slash == std::string::npos ? 0 : slash + 1).c_str(),
                             lineno, record.c_str());
            }
            verdict(problem.empty(), std::string(argv[f]) + ":" + std::to_string(lineno) + ": " +
                                         fields[1] + "\n  " + problem);
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    if (outputs != nullptr) std::fclose(outputs);
    return failed == 0 ? 0 : 1;
}
