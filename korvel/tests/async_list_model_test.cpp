/*
 * Checks the list model that mirrors an asynchronous provider, using a fake clock so that the
 * loading period can be inspected. The provider takes its outcomes from a script, one for each
 * load started, and the model turns the names into rows and reports loading, data and error beside
 * them. Constructing a model starts the first load, invalidating the provider starts another, and
 * advancing the clock by 100 ms completes it. The script must therefore be filled before a model
 * is built.
 */
#include "errors.h"
#include "ui/korvel/primitives/async_list_model.h"

#include "kit/fake_clock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <chrono>

namespace korvel::ui {
namespace {

using namespace std::chrono_literals;

struct Row {
    QString name;
    int size = 0;
};

// A provider whose loads take 100 ms and give the next scripted outcome: a list of names, or
// (empty) a back-end refusal with the status.
class ListModelTest : public ::testing::Test {
protected:
    // A status of zero means success. With another status the names are ignored and the load
    // throws.
    struct Outcome {
        QStringList names;
        int status = 0;
    };

    QCoro::Task<QStringList> load()
    {
        // The outcome is copied and the counter raised before the wait, so the script position is
        // fixed when the load starts. A load beyond the end of the script makes at throw.
        const Outcome outcome = outcomes.at(started++);
        co_await clock.sleep(100ms);
        if (outcome.status)
            throw KorvelApiException(Problem::fallback(outcome.status));
        co_return outcome.names;
    }

    std::unique_ptr<ProviderListModel<Row>> model()
    {
        // The size role is the length of the name, so "alpha" gives 5 and "be" gives 2. The order
        // of the roles in the list decides their numbers.
        return std::make_unique<ProviderListModel<Row>>(
            container, names, std::function<QList<Row>(const QStringList&)>([](const QStringList& list) {
                QList<Row> rows;
                for (const QString& name : list)
                    rows.append({name, int(name.size())});
                return rows;
            }),
            QList<ProviderListModel<Row>::Role>{{"name", [](const Row& row) { return QVariant(row.name); }},
                                                {"size", [](const Row& row) { return QVariant(row.size); }}});
    }

    static QStringList column(const QAbstractListModel& model, int role)
    {
        QStringList values;
        // Values are read as text, so the integer role can be compared with strings too.
        for (int i = 0; i < model.rowCount(); ++i)
            values.append(model.index(i).data(role).toString());
        return values;
    }

    testing::FakeClock clock;
    std::vector<Outcome> outcomes;
    int started = 0;
    QString owner;
    // The lambda reads owner at the start of each load, so a test changes the owner by assigning
    // the field and then invalidating.
    const AsyncProvider<QStringList> names{"namesProvider", [this](Ref ref) {
                                               ref.ownedBy(owner);
                                               return load();
                                           }};
    // Declared last and so destroyed first, while the clock, the script and the provider that its
    // loads use still exist.
    ProviderContainer container;
};

TEST_F(ListModelTest, RolesStartAfterTheUserRoleAndFollowTheRowsLoaded)
{
    outcomes = {{{"alpha", "be"}}};
    const auto rows = model();
    // Loading is reported as soon as the model exists, before the clock has moved.
    EXPECT_TRUE(rows->state().loading());
    EXPECT_EQ(rows->rowCount(), 0);
    clock.advance(100ms);
    EXPECT_FALSE(rows->state().loading());
    EXPECT_TRUE(rows->state().hasData());
    EXPECT_EQ(rows->roleNames(), (QHash<int, QByteArray>{{Qt::UserRole + 1, "name"}, {Qt::UserRole + 2, "size"}}));
    EXPECT_EQ(column(*rows, Qt::UserRole + 1), (QStringList{"alpha", "be"}));
    EXPECT_EQ(column(*rows, Qt::UserRole + 2), (QStringList{"5", "2"}));
    EXPECT_EQ(rows->count(), 2);
}

TEST_F(ListModelTest, AReloadKeepsTheRowsAndUpdatesRowsOfTheSameCountInPlace)
{
    outcomes = {{{"a", "b"}}, {{"c", "d"}}, {{"e"}}};
    const auto rows = model();
    clock.advance(100ms);
    // The spies are created after the first load, so filling the empty model is not counted.
    QSignalSpy resets(rows.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(rows.get(), &QAbstractItemModel::dataChanged);

    container.invalidate(names);
    // The reload begins inside invalidate, with no clock step needed, and loading and hasData are
    // then true together.
    EXPECT_TRUE(rows->state().loading());
    EXPECT_TRUE(rows->state().hasData());
    EXPECT_EQ(column(*rows, Qt::UserRole + 1), (QStringList{"a", "b"})) << "the old rows stay while reloading";
    clock.advance(100ms);
    EXPECT_EQ(column(*rows, Qt::UserRole + 1), (QStringList{"c", "d"}));
    EXPECT_EQ(resets.count(), 0) << "same count: updated in place, so a list keeps its position";
    // One dataChanged signal covers both changed rows.
    EXPECT_EQ(changes.count(), 1);

    container.invalidate(names);
    clock.advance(100ms);
    EXPECT_EQ(column(*rows, Qt::UserRole + 1), QStringList{"e"});
    // Going from two rows to one cannot be done in place, so the model resets.
    EXPECT_EQ(resets.count(), 1);
}

TEST_F(ListModelTest, AnErrorIsAStateBesideTheLastRows)
{
    const struct {
        const char* name;
        std::vector<Outcome> outcomes;
        int rows;
        bool transient;
    } cases[] = {
        {"first load refused", {{{}, 404}}, 0, false},
        {"first load failing on the server", {{{}, 503}}, 0, true},
        {"reload refused keeps the rows", {{{"a"}}, {{}, 400}}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The container holds the provider's state, so a new one gives each case a true first load
        // although names is shared. The model is built here because the fixture's helper is tied
        // to the fixture's container.
        ProviderContainer fresh;
        outcomes = c.outcomes;
        // The script is replaced, so its position has to go back to the start.
        started = 0;
        auto rows = std::make_unique<ProviderListModel<Row>>(
            fresh, names, std::function<QList<Row>(const QStringList&)>([](const QStringList& list) {
                QList<Row> result;
                for (const QString& name : list)
                    result.append({name, 0});
                return result;
            }),
            QList<ProviderListModel<Row>::Role>{{"name", [](const Row& row) { return QVariant(row.name); }}});
        clock.advance(100ms);
        // Cases with two outcomes load rows first and then reload into the error.
        if (c.outcomes.size() > 1) {
            fresh.invalidate(names);
            clock.advance(100ms);
        }
        EXPECT_TRUE(rows->state().hasError());
        EXPECT_EQ(rows->state().errorTransient(), c.transient);
        // The fallback problem has no text of its own, so the status is shown, for example "HTTP
        // 404".
        EXPECT_EQ(rows->state().errorText(), QStringLiteral("HTTP %1").arg(c.outcomes.back().status));
        EXPECT_EQ(rows->rowCount(), c.rows);
    }
}

TEST_F(ListModelTest, AnotherOwnersLoadEmptiesTheRowsAtOnce)
{
    outcomes = {{{"a", "b"}}, {{"c"}}};
    owner = QStringLiteral("u1");
    const auto rows = model();
    clock.advance(100ms);
    ASSERT_EQ(rows->rowCount(), 2);
    // The owner changes before the invalidation because the reload reads it when it starts. A
    // reload for the same owner would keep the two rows; here they go before the new load has
    // finished, so one user's rows are not shown to another.
    owner = QStringLiteral("u2");
    container.invalidate(names);
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_TRUE(rows->state().loading());
    EXPECT_FALSE(rows->state().hasData());
    clock.advance(100ms);
    EXPECT_EQ(column(*rows, Qt::UserRole + 1), QStringList{"c"});
}

}  // namespace
}  // namespace korvel::ui
