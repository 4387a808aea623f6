#include "platform/media_tags.h"

#include <gst/pbutils/pbutils.h>

#include "platform/file_names.h"
#include "platform/media_internal.h"

namespace platform {
namespace {

using DiscovererRef = std::unique_ptr<GstDiscoverer, GstRelease<g_object_unref>>;
using InfoRef = std::unique_ptr<GstDiscovererInfo, GstRelease<g_object_unref>>;

// Gives an empty string when the list is null or lacks the tag; otherwise the UTF-8 value,
// trimmed.
QString TagText(const GstTagList* list, const char* name) {
    gchar* value = nullptr;
    if (!list || !gst_tag_list_get_string(list, name, &value)) return QString();
    const TextRef held(value);
    return QString::fromUtf8(value).trimmed();
}

}  // namespace

bool DiscoverMediaTags(const QString& path, MediaTags* tags, int timeoutMs) {
    InitMedia();
    GError* raw = nullptr;
    // Milliseconds become nanoseconds: 500 ms is 500 * GST_MSECOND, or 500,000,000 ns.
    const DiscovererRef discoverer(gst_discoverer_new(static_cast<GstClockTime>(timeoutMs) * GST_MSECOND, &raw));
    const ErrorRef error(raw);
    if (!discoverer) return false;
    // The URI of the name's own bytes: one made from the text missed every name that is not UTF-8.
    raw = nullptr;
    const TextRef uri(gst_filename_to_uri(NativePath(path).constData(), &raw));
    const ErrorRef uriError(raw);
    if (!uri) return false;
    // A GError out-parameter must be null on entry, so raw is cleared again; the earlier error
    // already has its own holder.
    raw = nullptr;
    const InfoRef info(gst_discoverer_discover_uri(discoverer.get(), uri.get(), &raw));
    const ErrorRef discoverError(raw);
    // Any result but OK, a timeout included, returns false and leaves tags untouched.
    if (!info || gst_discoverer_info_get_result(info.get()) != GST_DISCOVERER_OK) return false;
    const GstTagList* list = gst_discoverer_info_get_tags(info.get());
    // With tags null, the call only tells whether the file could be discovered.
    if (tags) *tags = {TagText(list, GST_TAG_TITLE), TagText(list, GST_TAG_ARTIST), TagText(list, GST_TAG_COPYRIGHT)};
    return true;
}

}  // namespace platform
