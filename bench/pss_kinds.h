// What each mapped file of a process costs (PSS), and the kind of cost it stands for, for the
// first-sound benchmark's --libs.
#pragma once

#include <algorithm>
#include <cctype>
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
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::map<std::string, double> kib;
    std::string line, current = "[heap and anonymous]";
    while (std::getline(smaps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
            std::istringstream fields(line);
            std::string range, perms, offset, dev, inode, path;
            fields >> range >> perms >> offset >> dev >> inode >> path;
            current = path.empty() || path[0] == '[' ? "[heap and anonymous]" : path;
        } else if (line.rfind("Pss:", 0) == 0) {
            kib[current] += std::atof(line.c_str() + 4);
        }
    }
    PssList sorted;
    for (const auto& [path, value] : kib) sorted.emplace_back(value / 1024.0, path);
    std::sort(sorted.rbegin(), sorted.rend());
    return sorted;
}

// The kind of cost a mapped file stands for; the first pattern found in its path decides.
inline const char* KindOf(const std::string& path, const std::string& install) {
    static constexpr const char* kQt = "Qt (Core, Gui, Widgets, platform plug-in, D-Bus)";
    static constexpr const char* kGst = "GStreamer, its elements and decoder libraries";
    static constexpr const char* kText = "fonts and text (faces, fontconfig, FreeType, HarfBuzz)";
    static constexpr const char* kX = "X11 and xcb";
    static constexpr const char* kGl = "OpenGL dispatch (linked by Qt Gui)";
    static constexpr const char* kRuntime = "C and C++ runtime";
    static constexpr const char* kGlib = "GLib";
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
    if (!install.empty() && path.rfind(install, 0) == 0) return "the player and its plug-ins";
    for (const auto& [pattern, kind] : kKinds)
        if (path.find(pattern) != std::string::npos) return kind;
    return "other libraries";
}

inline void PrintLibs(const PssList& idle, const PssList& playing, const std::string& install) {
    std::map<std::string, std::pair<double, double>> byKind;
    for (const auto& [mb, path] : idle) byKind[KindOf(path, install)].first += mb;
    for (const auto& [mb, path] : playing) byKind[KindOf(path, install)].second += mb;
    std::vector<std::pair<std::pair<double, double>, std::string>> kinds;
    for (const auto& [kind, mb] : byKind) kinds.emplace_back(std::make_pair(mb.second, mb.first), kind);
    std::sort(kinds.rbegin(), kinds.rend());
    std::printf("\nPSS by kind, idle and while an MP3 plays:\n");
    for (const auto& [mb, kind] : kinds) std::printf("  %7.2f  %7.2f MB  %s\n", mb.second, mb.first, kind.c_str());
    std::printf("\nPSS by mapped file while an MP3 plays (largest 20):\n");
    for (std::size_t i = 0; i < playing.size() && i < 20; ++i)
        std::printf("  %7.2f MB  %s\n", playing[i].first, playing[i].second.c_str());
}

}  // namespace bench
