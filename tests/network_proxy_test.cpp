// The HTTP and RTSP proxies of the network page reach the sources our engines make: souphttpsrc
// and rtspsrc get their "proxy" from the same keys the page writes. No connection is made.
#include <gtest/gtest.h>

#include <gst/gst.h>

#include "dialogs/settings_proxy.h"
#include "platform/media_engine.h"
#include "platform/network_proxy.h"
#include "tests/settings_dialog_support.h"

namespace {

class NetworkProxyTest : public SettingsDialogFixture {
protected:
    void SetUp() override {
        SettingsDialogFixture::SetUp();
        platform::InitMedia();
    }
    // Reads the element's "proxy" string property, frees GLib's copy and returns the text; an
    // unset (null) value converts to an empty QString, which is how "no proxy" appears in the
    // checks below.
    static QString Proxy(GstElement* element) {
        gchar* value = nullptr;
        g_object_get(element, "proxy", &value, nullptr);
        const QString text = QString::fromUtf8(value);
        g_free(value);
        return text;
    }
    // Sinks the floating reference so each later gst_object_unref releases the element; a missing
    // plugin gives null, which the tests turn into a skip.
    static GstElement* Made(const char* factory) {
        GstElement* element = gst_element_factory_make(factory, nullptr);
        if (element) gst_object_ref_sink(element);
        return element;
    }
};

TEST_F(NetworkProxyTest, HttpSourceTakesTheHttpProxyWhileItIsOn) {
    GstElement* source = Made("souphttpsrc");
    if (!source) GTEST_SKIP() << "no souphttpsrc";
    QString error;
    ASSERT_TRUE(WriteHttpProxy(true, "10.1.2.3", 3128, &error)) << error.toStdString();
    EXPECT_EQ(platform::HttpStreamProxy(), HttpProxyAddress());
    platform::SetSourceProxy(source);
    EXPECT_EQ(Proxy(source), "http://10.1.2.3:3128/");
    gst_object_unref(source);

    ASSERT_TRUE(WriteHttpProxy(false, "10.1.2.3", 3128, &error));
    // A new source is made because the first already carries a proxy; only a fresh one shows that
    // a switched-off proxy leaves the default.
    source = Made("souphttpsrc");
    platform::SetSourceProxy(source);
    EXPECT_EQ(Proxy(source), "") << "switched off: the source keeps its own default";
    gst_object_unref(source);
}

TEST_F(NetworkProxyTest, RtspSourceTakesTheRtspProxyAndNotTheHttpOne) {
    GstElement* source = Made("rtspsrc");
    if (!source) GTEST_SKIP() << "no rtspsrc";
    QString error;
    ASSERT_TRUE(WriteHttpProxy(true, "10.1.2.3", 3128, &error));
    platform::SetSourceProxy(source);
    EXPECT_EQ(Proxy(source), "") << "the RTSP proxy is off";
    // The RTSP entry takes its port as a string, unlike the HTTP write's integer.
    ASSERT_TRUE(WriteRealProxy("RTSP", true, "10.9.8.7", "554", &error)) << error.toStdString();
    platform::SetSourceProxy(source);
    EXPECT_EQ(Proxy(source), "10.9.8.7:554") << "rtspsrc keeps host and port of the address";
    gst_object_unref(source);
}

TEST_F(NetworkProxyTest, HostileHostsGiveNoProxy) {
    QString error;
    // The write itself succeeds; only the derived stream proxy comes out empty.
    ASSERT_TRUE(WriteHttpProxy(true, "user@evil/x", 80, &error));
    EXPECT_EQ(platform::HttpStreamProxy(), "");
}

TEST_F(NetworkProxyTest, BinsHandTheProxyToEachSourceTheyMake) {
    QString error;
    ASSERT_TRUE(WriteHttpProxy(true, "127.0.0.1", 8080, &error));
    for (const char* bin : {"playbin", "uridecodebin"}) {
        GstElement* made = Made(bin);
        GstElement* source = Made("souphttpsrc");
        if (!made || !source) GTEST_SKIP() << bin;
        platform::WatchSourceSetup(made);
        // Emitting source-setup directly, as the bin does when it creates its source, exercises
        // the watcher's handler without opening any URI.
        g_signal_emit_by_name(made, "source-setup", source);
        EXPECT_EQ(Proxy(source), "http://127.0.0.1:8080/") << bin;
        gst_object_unref(source);
        gst_object_unref(made);
    }
}

}  // namespace
