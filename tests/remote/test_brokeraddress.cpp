#include "brokeraddress.h"

#include <gtest/gtest.h>

namespace q47 {
namespace {

using namespace Qt::StringLiterals;

BrokerAddress made(bool tls, const QString &host, quint16 port, const QString &topic,
                   const QString &user = {}, const QString &password = {}) {
    BrokerAddress address;
    address.tls = tls;
    address.host = host;
    address.port = port;
    address.topic = topic;
    address.user = user;
    address.password = password;
    return address;
}

TEST(BrokerAddress, ReadsTheUrlsBoardsAreGiven) {
    struct Case {
        QString url;
        BrokerAddress expected;
    };
    const Case cases[] = {
        {u"mqtt://exhibit-broker/q47/front"_s,
         made(false, u"exhibit-broker"_s, 1883, u"q47/front"_s)},
        {u"mqtts://board:p%40ss@exhibit-broker:8884/bus/1"_s,
         made(true, u"exhibit-broker"_s, 8884, u"bus/1"_s, u"board"_s, u"p@ss"_s)},
        {u"MQTTS://[::1]/a%2Fb"_s, made(true, u"::1"_s, 8883, u"a/b"_s)},
        {u" mqtt://localhost:1999/停留所 "_s, made(false, u"localhost"_s, 1999, u"停留所"_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const Result<BrokerAddress> parsed = parseBrokerUrl(c.url);
        ASSERT_TRUE(parsed) << parsed.error().text().toStdString();
        EXPECT_EQ(*parsed, c.expected);
    }
}

TEST(BrokerAddress, TurnsDownWhatIsNoBoardsTopic) {
    for (const QString &url :
         {u"http://exhibit-broker/q47"_s, u"exhibit-broker/q47"_s, u"mqtt:///q47"_s,
          u"mqtt://exhibit-broker"_s, u"mqtt://exhibit-broker/"_s, u"mqtt://exhibit-broker/a/+/b"_s,
          u"mqtt://exhibit-broker/a/#"_s, u"mqtt://exhibit-broker/a%23"_s,
          u"mqtt://exhibit-broker/a?b"_s, u"mqtt://exhibit-broker:0/a"_s,
          u"mqtt://exhibit-broker:70000/a"_s, u"mqtt://exhibit-broker/$SYS/a"_s}) {
        SCOPED_TRACE(url.toStdString());
        const Result<BrokerAddress> parsed = parseBrokerUrl(url);
        ASSERT_FALSE(parsed);
        EXPECT_FALSE(parsed.error().detail.isEmpty());
    }
}

TEST(BrokerAddress, PasswordsComeFromTheEnvironmentAndAreNeverShown) {
    BrokerAddress address = *parseBrokerUrl(u"mqtts://exhibit-broker/q47"_s);
    QProcessEnvironment environment;
    environment.insert(u"Q47_MQTT_USER"_s, u"board"_s);
    environment.insert(u"Q47_MQTT_PASSWORD"_s, u"s3cret"_s);
    environment.insert(u"Q47_MQTT_CAFILE"_s, u"/etc/q47/ca.pem"_s);
    takeBrokerEnvironment(address, environment);
    EXPECT_EQ(address.user, u"board"_s);
    EXPECT_EQ(address.password, u"s3cret"_s);
    EXPECT_EQ(address.caFile, u"/etc/q47/ca.pem"_s);
    EXPECT_EQ(address.shown(), u"mqtts://board@exhibit-broker:8883/q47"_s);

    // The URL's own user and password win.
    BrokerAddress given = *parseBrokerUrl(u"mqtt://panel:in-url@exhibit-broker/q47"_s);
    takeBrokerEnvironment(given, environment);
    EXPECT_EQ(given.user, u"panel"_s);
    EXPECT_EQ(given.password, u"in-url"_s);
    EXPECT_FALSE(given.shown().contains(u"in-url"_s));
}

} // namespace
} // namespace q47
