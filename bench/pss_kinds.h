// What each mapped file of a process costs (PSS), and the kind of cost it stands for, for the
// first-sound benchmark's --libs.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace bench {

using PssList = std::vector<std::pair<double, std::string>>;

// PSS by mapped file (anonymous memory as "[heap and anonymous]"), largest first.
inline PssList PssByFile(pid_t pid) {
    // Each mapping in smaps starts with a header line, and the fields after it, Pss among them,
    // belong to that mapping until the next header.
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::map<std::string, double> kib;
    // Starting on the anonymous label means a Pss line seen before any header still lands under a
    // name.
    std::string line, current = "[heap and anonymous]";
    while (std::getline(smaps, line)) {
        // A header begins with a hex address, and its dash comes by index 16 at most, since a
        // 64-bit address has at most 16 hex digits; field lines such as "Pss:" fail this test.
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
            std::istringstream fields(line);
            std::string range, perms, offset, dev, inode, path;
            fields >> range >> perms >> offset >> dev >> inode >> path;
            // A mapping with no path, and every bracketed one such as [stack] or [vdso], is folded
            // into the single anonymous entry.
            current = path.empty() || path[0] == '[' ? "[heap and anonymous]" : path;
        } else if (line.rfind("Pss:", 0) == 0) {
            // Pss is given in kB; a file mapped several times, as a library's code and data
            // usually are, adds up under one path.
            kib[current] += std::atof(line.c_str() + 4);
        }
    }
    PssList sorted;
    for (const auto& [path, value] : kib) sorted.emplace_back(value / 1024.0, path);
    // Sorting through reverse iterators puts the largest MB first; ties fall in descending path
    // order.
    std::sort(sorted.rbegin(), sorted.rend());
    return sorted;
}

// The kind of cost a mapped file stands for; the first pattern found in its path decides.
inline const char* KindOf(const std::string& path, const std::string& install) {
    // These labels are shared by several patterns, so those patterns add up under one kind in
    // PrintLibs.
    static constexpr const char* kQt = "Qt (Core, Gui, Widgets, platform plug-in, D-Bus)";
    static constexpr const char* kGst = "GStreamer, its elements and decoder libraries";
    static constexpr const char* kText = "fonts and text (faces, fontconfig, FreeType, HarfBuzz)";
    static constexpr const char* kX = "X11 and xcb";
    static constexpr const char* kGl = "OpenGL dispatch (linked by Qt Gui)";
    static constexpr const char* kRuntime = "C and C++ runtime";
    static constexpr const char* kGlib = "GLib";
    // The first matching pattern wins and matching is case-sensitive: a path containing
    // "gstreamer-1.0/" counts as GStreamer whatever else its name holds, and PssByFile's "[heap
    // and anonymous]" matches "[heap".
    static const std::pair<const char*, const char*> kKinds[] = {
        {"[heap", "heap and anonymous (GStreamer's registry, skin pictures, window canvases)"},
        {"libQt6", kQt}, {"qt6/plugins", kQt},
        {"gstreamer", kGst}, {"libgst", kGst}, {"liborc", kGst}, {"libmpg123", kGst}, {"libfaad", kGst},
        {"libvorbis", kGst}, {"libogg", kGst}, {"libFLAC", kGst}, {"libav", kGst}, {"libdw", kGst},
        {"libelf", kGst}, {"libunwind", kGst},
        {"/fonts/", kText}, {"fontconfig", kText}, {"libfreetype", kText}, {"libharfbuzz", kText},
        {"libgraphite", kText}, {"libicu", "ICU (linked by Qt Core)"},
        {"libX", kX}, {"libxcb", kX}, {"libxkb", kX}, {"xorg", kX},
        {"libGL", kGl}, {"libEGL", kGl}, {"libOpenGL", kGl},
        {"libc.so", kRuntime}, {"libstdc++", kRuntime}, {"libm.so", kRuntime}, {"ld-linux", kRuntime},
        {"libgcc_s", kRuntime},
        {"libglib", kGlib}, {"libgobject", kGlib}, {"libgio", kGlib}, {"libgmodule", kGlib},
    };
    // The install folder is checked before any pattern, so a Qt library copied into the install
    // folder counts as the player's, not Qt's.
    if (!install.empty() && path.rfind(install, 0) == 0) return "the player and its plug-ins";
    for (const auto& [pattern, kind] : kKinds)
        if (path.find(pattern) != std::string::npos) return kind;
    return "other libraries";
}

inline void PrintLibs(const PssList& idle, const PssList& playing, const std::string& install) {
    // For each kind, `.first` sums the idle MB and `.second` the MB while playing.
    std::map<std::string, std::pair<double, double>> byKind;
    for (const auto& [mb, path] : idle) byKind[KindOf(path, install)].first += mb;
    for (const auto& [mb, path] : playing) byKind[KindOf(path, install)].second += mb;
    std::vector<std::pair<std::pair<double, double>, std::string>> kinds;
    // The pair is put as (playing, idle), so the descending sort orders kinds by their cost while
    // playing, with idle breaking ties.
    for (const auto& [kind, mb] : byKind) kinds.emplace_back(std::make_pair(mb.second, mb.first), kind);
    std::sort(kinds.rbegin(), kinds.rend());
    std::printf("\nPSS by kind, idle and while an MP3 plays:\n");
    // `mb.second` is idle and `mb.first` playing, so the columns print idle, then playing.
    for (const auto& [mb, kind] : kinds) std::printf("  %7.2f  %7.2f MB  %s\n", mb.second, mb.first, kind.c_str());
    std::printf("\nPSS by mapped file while an MP3 plays (largest 20):\n");
    // `playing` comes from PssByFile already largest first, so these are the 20 largest.
    for (std::size_t i = 0; i < playing.size() && i < 20; ++i)
        std::printf("  %7.2f MB  %s\n", playing[i].first, playing[i].second.c_str());
}

// Resident memory by mapping (KiB): files by name (a file of an install folder by the part of its
// path after `home`), pages of no file by their kind ([heap], [stack], [anon] ...).
inline std::map<std::string, double> RssByMapping(pid_t pid, const std::string& home) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::map<std::string, double> kib;
    std::string line, current;
    while (std::getline(smaps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
            std::istringstream fields(line);
            std::string range, perms, offset, dev, inode, path;
            fields >> range >> perms >> offset >> dev >> inode >> path;
            if (path.empty()) path = "[anon]";
            // The install's own folder name is cut off so one file of different installs shares a
            // key: home "/tmp/x" and "/tmp/x/player/velmora" give "(install)/velmora".
            if (!home.empty() && path.rfind(home, 0) == 0) path = "(install)" + path.substr(path.find('/', home.size() + 1));
            current = path;
        } else if (line.rfind("Rss:", 0) == 0) {
            // Rss is in kB, summed over every mapping with the same name.
            kib[current] += std::atof(line.c_str() + 4);
        }
    }
    return kib;
}

// The mappings whose resident memory differs most between two programs, and the totals.
inline void PrintMappingDifferences(const std::map<std::string, double>& a, const std::map<std::string, double>& b,
                                    const char* aName, const char* bName, std::size_t rows) {
    std::vector<std::pair<double, std::string>> differences;
    double totalA = 0, totalB = 0;
    std::map<std::string, bool> names;
    for (const auto& [name, kib] : a) totalA += kib, names[name] = true;
    for (const auto& [name, kib] : b) totalB += kib, names[name] = true;
    for (const auto& [name, seen] : names) {
        const double inA = a.count(name) ? a.at(name) : 0, inB = b.count(name) ? b.at(name) : 0;
        // A mapping present in only one program counts as 0 in the other; the difference is a
        // minus b.
        differences.emplace_back(inA - inB, name);
    }
    // Largest difference by size first, whichever program holds more; std::sort leaves equal sizes
    // in no set order.
    std::sort(differences.begin(), differences.end(), [](const auto& x, const auto& y) {
        return std::abs(x.first) > std::abs(y.first);
    });
    std::printf("\nresident memory by mapping (KiB)  %10s %10s %10s\n", aName, bName, "difference");
    // The totals cover every mapping, not only the rows printed below.
    std::printf("  %-60s %10.0f %10.0f %10.0f\n", "all", totalA, totalB, totalA - totalB);
    for (std::size_t i = 0; i < differences.size() && i < rows; ++i) {
        const std::string& name = differences[i].second;
        // A name longer than 60 characters keeps its last 60, where the file name is: a
        // 75-character path loses its first 15.
        std::printf("  %-60s %10.0f %10.0f %10.0f\n", name.substr(name.size() > 60 ? name.size() - 60 : 0).c_str(),
                    a.count(name) ? a.at(name) : 0, b.count(name) ? b.at(name) : 0, differences[i].first);
    }
}

}  // namespace bench
