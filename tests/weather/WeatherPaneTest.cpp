// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/ui/WeatherPane.h"
#include "platform/sim/SimPlatform.h"
#include "support/TestSupport.h"
#include "ui/kit/Kit.h"
#include "weather/WeatherStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

const QDateTime kNow(QDate(2026, 9, 20), QTime(1, 30), Qt::UTC);

QByteArray body(const char* symbol)
{
    return QByteArray(R"({"properties":{"timeseries":[{"time":"2026-09-20T01:00:00Z","data":{"instant":{"details":)"
                      R"({"air_temperature":-2.3}},"next_1_hours":{"summary":{"symbol_code":")")
        + symbol + R"("}}}}]}})";
}

struct WeatherViewsTest : ::testing::Test {
    SimPlatform sim;
    std::shared_ptr<SimDefaults> defaults = std::make_shared<SimDefaults>(QStringLiteral("views"));
    std::unique_ptr<WeatherStore> store;

    void SetUp() override
    {
        sim.clock.setNow(kNow);
        store = std::make_unique<WeatherStore>(defaults, sim.platform(), false);
    }

    // Chooses Berlin and answers its request with the symbol, or leaves it running.
    void choose(const char* symbol)
    {
        store->select(
            WeatherPlace{0, QStringLiteral("Berlin"), 52.52, 13.4, QStringLiteral("Deutschland"), std::nullopt});
        if (!symbol)
            return;
        HttpResponse r;
        r.status = 200;
        r.body = body(symbol);
        ASSERT_TRUE(sim.http.respond(r));
    }
};

TEST_F(WeatherViewsTest, HeaderShowsSymbolNameAndTemperature)
{
    int presses = 0;
    WeatherHeader header(*store, [&] { ++presses; });
    EXPECT_EQ(header.accessibleName(), QStringLiteral("Ort und Wetter öffnen"));

    struct Step {
        const char* name;
        std::function<void()> act;
        const char* symbol;
        const char* place;
        const char* temperature;
    };
    const Step steps[] = {
        {"no place", [] {}, "location", "Ort & Wetter", ""},
        {"a place without conditions", [&] { choose(nullptr); }, "location", "Berlin", ""},
        {"clear sky at night",
            [&] {
                sim.http.respond(HttpResponse{200, {}, body("clearsky_night"), false});
            },
            "moon.stars.fill", "Berlin", "-2°"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(header.symbolName(), QString::fromLatin1(s.symbol));
        EXPECT_EQ(header.nameText(), QString::fromUtf8(s.place));
        EXPECT_EQ(header.temperatureText(), QString::fromUtf8(s.temperature));
        EXPECT_EQ(header.accessibleDescription(), QString::fromUtf8(s.place) + QStringLiteral(" · ") + store->status());
    }
    EXPECT_EQ(header.accessibleDescription(), QStringLiteral("Berlin · Klar · Modellprognose für die aktuelle Stunde"));
    header.click();
    EXPECT_EQ(presses, 1);
}

TEST_F(WeatherViewsTest, PageFollowsTheStore)
{
    WeatherPane pane(*store, sim.desktop, sim.settingsLinks);
    pane.resize(620, 400);
    pane.show();
    EXPECT_TRUE(pane.placeRow()->isHidden());
    EXPECT_FALSE(pane.disableButton()->isEnabled()) << "no place and no current location";
    EXPECT_EQ(pane.locationLabel()->text(), QStringLiteral("Standort optional · noch nicht angefragt"));
    EXPECT_EQ(pane.statusLabel()->text(), QStringLiteral("Standort verwenden oder eine Stadt auswählen."));

    // Busy: the refresh and location buttons are off and the spinner turns.
    choose(nullptr);
    EXPECT_FALSE(pane.placeRow()->isHidden());
    EXPECT_EQ(pane.titleLabel()->text(), QStringLiteral("Berlin · –°"));
    EXPECT_TRUE(pane.updatedLabel()->isHidden());
    EXPECT_FALSE(pane.refreshButton()->isEnabled());
    EXPECT_FALSE(pane.locateButton()->isEnabled());
    EXPECT_TRUE(pane.spinner()->isVisible());
    EXPECT_TRUE(pane.disableButton()->isEnabled());

    HttpResponse r{200, {}, body("clearsky_night"), false};
    ASSERT_TRUE(sim.http.respond(r));
    EXPECT_EQ(pane.symbolName(), QStringLiteral("moon.stars.fill"));
    EXPECT_EQ(pane.titleLabel()->text(), QStringLiteral("Berlin · -2°"));
    EXPECT_FALSE(pane.updatedLabel()->isHidden());
    EXPECT_EQ(pane.updatedLabel()->text(),
        QStringLiteral("Aktualisiert ") + kit::hoursAndMinutes(kNow.toLocalTime().time(), QLocale())
            + QStringLiteral(" · Gewählte Stadt"));
    EXPECT_TRUE(pane.refreshButton()->isEnabled());
    EXPECT_FALSE(pane.spinner()->isVisible());

    // With the current location in use the update line says so.
    sim.location.authorization = LocationAuthorization::denied;
    store->useCurrentLocation();
    EXPECT_TRUE(pane.updatedLabel()->text().endsWith(QStringLiteral(" · Standort")));
    EXPECT_EQ(pane.locationLabel()->text(), QStringLiteral("Standort nicht freigegeben · Stadtwahl weiterhin möglich"));

    // Switching off empties the page again.
    pane.disableButton()->click();
    EXPECT_TRUE(pane.placeRow()->isHidden());
    EXPECT_FALSE(pane.disableButton()->isEnabled());
}

TEST_F(WeatherViewsTest, SearchFieldButtonAndResults)
{
    WeatherPane pane(*store, sim.desktop, sim.settingsLinks);
    pane.show();
    QTest::keyClicks(pane.searchField(), QStringLiteral("Bonn"));
    EXPECT_EQ(store->searchText(), QStringLiteral("Bonn"));
    QTest::keyClick(pane.searchField(), Qt::Key_Return);
    ASSERT_EQ(sim.geocoder.requests.size(), 1u);
    EXPECT_EQ(pane.searchButton()->text(), QStringLiteral("Suche …"));
    EXPECT_FALSE(pane.searchButton()->isEnabled());
    QTest::keyClick(pane.searchField(), Qt::Key_Return);
    EXPECT_EQ(sim.geocoder.requests.size(), 2u) << "Return searches anew while a search runs";

    Placemark bonn;
    bonn.location = GeoCoordinate{50.73, 7.10};
    bonn.locality = QStringLiteral("Bonn");
    bonn.administrativeArea = QStringLiteral("Nordrhein-Westfalen");
    bonn.country = QStringLiteral("Deutschland");
    Placemark bare;
    bare.location = GeoCoordinate{50.0, 7.0};
    bare.locality = QStringLiteral("Bonndorf");
    ASSERT_TRUE(sim.geocoder.answer(1, {bonn, bare}));
    EXPECT_EQ(pane.searchButton()->text(), QStringLiteral("Suchen"));
    ASSERT_EQ(pane.resultRows().size(), 2);
    EXPECT_EQ(pane.resultRows()[0]->accessibleName(), QStringLiteral("Bonn"));
    EXPECT_EQ(pane.resultRows()[0]->accessibleDescription(), QStringLiteral("Nordrhein-Westfalen, Deutschland"));
    EXPECT_EQ(pane.resultRows()[1]->accessibleDescription(), QString()) << "a result without region and country";

    pane.resultRows()[0]->click();
    EXPECT_EQ(store->place()->name, QStringLiteral("Bonn"));
    EXPECT_TRUE(pane.resultRows().isEmpty());
    QTest::qWait(10); // the clicked row goes on the next turn
    EXPECT_EQ(sim.http.requests.size(), 1u);
}

// A city chosen by keys empties the results under the keyboard: it goes back to the search field.
TEST_F(WeatherViewsTest, ACityChosenByKeysLeavesTheKeyboardInTheSearchField)
{
    WeatherPane pane(*store, sim.desktop, sim.settingsLinks);
    pane.show();
    QApplication::setActiveWindow(&pane);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    QTest::keyClicks(pane.searchField(), QStringLiteral("Bonn"));
    QTest::keyClick(pane.searchField(), Qt::Key_Return);
    Placemark bonn;
    bonn.location = GeoCoordinate{50.73, 7.10};
    bonn.locality = QStringLiteral("Bonn");
    ASSERT_TRUE(sim.geocoder.answer(0, {bonn}));
    ASSERT_EQ(pane.resultRows().size(), 1);
    pane.resultRows()[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pane.resultRows()[0], Qt::Key_Space);
    EXPECT_EQ(store->place()->name, QStringLiteral("Bonn"));
    EXPECT_TRUE(pane.searchField()->hasFocus());
}

TEST_F(WeatherViewsTest, TheLocationButtonBringsTheApplicationToTheFront)
{
    int fronted = 0;
    WeatherPane pane(*store, sim.desktop, sim.settingsLinks, [&] { ++fronted; });
    pane.locateButton()->click();
    EXPECT_EQ(fronted, 1);
    EXPECT_TRUE(store->automatic());
}

QAbstractButton* buttonNamed(QWidget& pane, const QString& text)
{
    for (QAbstractButton* b : pane.findChildren<QAbstractButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Where the desktop has no location settings, nothing would open: the button is left out.
TEST_F(WeatherViewsTest, TheLocationSettingsButtonShowsOnlyWhereThereAreSuchSettings)
{
    const QString title = QStringLiteral("Ortungsdienste öffnen");
    EXPECT_NE(buttonNamed(*std::make_unique<WeatherPane>(*store, sim.desktop, sim.settingsLinks), title), nullptr);
    sim.settingsLinks.withoutPane = QStringList{QStringLiteral("Privacy_LocationServices")};
    WeatherPane without(*store, sim.desktop, sim.settingsLinks);
    EXPECT_EQ(buttonNamed(without, title), nullptr);
    EXPECT_NE(buttonNamed(without, QStringLiteral("CC BY 4.0")), nullptr);
}

TEST_F(WeatherViewsTest, LinksGoToTheDesktopAndTheLocationSettingsToTheSystemSettings)
{
    WeatherPane pane(*store, sim.desktop, sim.settingsLinks);
    for (const char* text : {"MET Norway", "CC BY 4.0", "Ortungsdienste öffnen"}) {
        QAbstractButton* button = nullptr;
        for (QAbstractButton* b : pane.findChildren<QAbstractButton*>())
            if (b->text() == QString::fromUtf8(text))
                button = b;
        ASSERT_NE(button, nullptr) << text;
        button->click();
    }
    QStringList opened;
    for (const SimDesktop::Call& call : sim.desktop.calls)
        if (call.request == SimDesktop::Request::open)
            opened.append(call.urls.value(0).toString());
    EXPECT_EQ(opened,
        (QStringList{QStringLiteral("https://api.met.no/weatherapi/locationforecast/2.0/documentation"),
            QStringLiteral("https://creativecommons.org/licenses/by/4.0/")}));
    ASSERT_EQ(sim.settingsLinks.opened.size(), 1);
    EXPECT_EQ(sim.settingsLinks.opened.constFirst().toString(),
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_LocationServices"));
}

} // namespace
} // namespace kestrum
