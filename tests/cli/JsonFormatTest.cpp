// SPDX-License-Identifier: MIT
// Every --json output against the format docs/cli.md describes: one object, formatVersion,
// messages, error when the command failed, and each command's own members with their types.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/ExitCode.h"
#include "sim/BuiltinScenario.h"
#include "tests/cli/SimCli.h"
#include "tests/support/TempFolder.h"

namespace quillon::cli {
namespace {

using nlohmann::json;

// A value's shape: "string", "integer", "boolean", "null", several joined by "|"; an object of
// member shapes (a key starting with "?" may be left out; no other member may appear); an array
// of one shape, for each element; "values:SHAPE" for an object whose every member has SHAPE.
void ExpectShape(const json& value, const json& shape, const std::string& where) {
    if (shape.is_object()) {
        // A failed ASSERT returns from this call alone. The caller goes on with its other members,
        // so one run can report several mismatches.
        ASSERT_TRUE(value.is_object()) << where;
        // Objects are checked in both directions: this loop finds members that are missing, and
        // the one after it finds members the shape does not know.
        for (const auto& [key, inner] : shape.items()) {
            const bool optional = key[0] == '?';
            const std::string name = optional ? key.substr(1) : key;
            if (!value.contains(name)) {
                EXPECT_TRUE(optional) << where << "." << name << " is missing";
                continue;
            }
            // The path grows with each level, for example "list --json.bridges[0].index", so a
            // failure names the exact place.
            ExpectShape(value[name], inner, where + "." + name);
        }
        // A member may be listed under its plain name or with the "?" prefix, so both spellings
        // are looked up.
        for (const auto& [key, inner] : value.items())
            EXPECT_TRUE(shape.contains(key) || shape.contains("?" + key))
                << where << "." << key << " is not in the format";
        return;
    }
    // The single element of the shape is applied to each element of the value. An empty array
    // passes, so a test that needs rows has to check for them separately.
    if (shape.is_array()) {
        ASSERT_TRUE(value.is_array()) << where;
        for (std::size_t i = 0; i < value.size(); ++i)
            ExpectShape(value[i], shape[0], where + "[" + std::to_string(i) + "]");
        return;
    }
    // From here on the shape is a text: either a "values:" prefix or a list of type names.
    std::string types = shape.get<std::string>();
    if (types.rfind("values:", 0) == 0) {
        ASSERT_TRUE(value.is_object()) << where;
        // Position 7 is just past "values:", so "values:string|null" checks each member against
        // "string|null".
        for (const auto& [key, inner] : value.items()) ExpectShape(inner, types.substr(7), where + "." + key);
        return;
    }
    // A floating-point number falls through to "other" and so fails. For "array" just the kind is
    // checked, not the elements.
    const std::string type = value.is_string()           ? "string"
                             : value.is_number_integer() ? "integer"
                             : value.is_boolean()        ? "boolean"
                             : value.is_null()           ? "null"
                             : value.is_array()          ? "array"
                                                         : "other";
    // Bars on both sides make the search match whole names: "|null|" is found in "|string|null|",
    // while a part of a name such as "|int|" is not found in "|integer|".
    EXPECT_NE(("|" + types + "|").find("|" + type + "|"), std::string::npos)
        << where << " is " << type << ", not " << types;
}

// The shape common to all commands. It has to stay above the shapes below, which With builds from
// it during static initialization, in the order of definition.
const json kEnvelope = {
    {"formatVersion", "integer"},
    {"messages", json::array({{{"severity", "string"}, {"text", "string"}}})},
    {"?error", {{"exitStatus", "integer"}, {"text", "string"}}},
};

// Works on a copy, so kEnvelope stays as it is. update replaces a member of the same name, so a
// command's own member would win over the envelope's.
json With(json members) {
    json shape = kEnvelope;
    shape.update(members);
    return shape;
}

// The command's own member is optional because a failed command may print the envelope alone.
// Where it has to be present, the table in the test below says so.
const json kList = With({{"?bridges", json::array({{{"index", "integer"},
                                                    {"path", "string"},
                                                    {"node", "string|null"},
                                                    {"chip", "string"},
                                                    {"deviceType", "integer"},
                                                    {"deviceTypeName", "string"},
                                                    {"description", "string"},
                                                    {"firmwareVersion", "string"},
                                                    {"uniqueId", "string"},
                                                    {"ieee1394Id", "string|null"},
                                                    {"checksumMatches", "boolean|null"}}})}});
// Configuration and decoded are checked by value type and not by name; the whole-output test pins
// their keys. The data member belongs to --hex.
const json kShow =
    With({{"?bridge",
           {{"index", "integer"},
            {"path", "string"},
            {"chip", "string"},
            {"uniqueId", "string"},
            {"firmwareVersion", "string"}}},
          {"?configuration", "values:string|integer|boolean"},
          {"?decoded", "values:string|integer|null|array"},
          {"?checksum", {{"stored", "string"}, {"computed", "string"}, {"matches", "boolean"}}},
          {"?data", "string"}});
const json kHistory = With({{"?records", json::array({{{"entry", "string"},
                                                       {"time", "string"},
                                                       {"operation", "string"},
                                                       {"uniqueId", "string"},
                                                       {"chip", "string"},
                                                       {"path", "string"},
                                                       {"firmwareVersion", "string"},
                                                       {"blockKnown", "boolean"}}})}});

TEST(JsonFormat, EveryOutputHasTheDocumentedShape) {
    test::TempFolder folder;
    test::SimCli cli(sim::BuiltinBridges());
    // Has to be set before the first command, so that the write below is recorded in this test's
    // own folder.
    cli.history = folder.Path() / "history";
    // Gives the history command a write to report. Without a record, its array could be empty and
    // the record shape would go unchecked.
    ASSERT_EQ(cli({"set", "0", "wait-time=9"}).code, kExitOk);
    test::SimCli none({});
    // Each row runs one command line on one of the two setups. A null member means that nothing
    // beyond the envelope is demanded. A list without bridges fails with kExitNoDevice and still
    // has to carry its bridges member.
    const struct {
        test::SimCli* on;
        std::vector<const char*> args;
        int code;
        const json* shape;
        const char* member;  // what a success carries
    } cases[] = {
        {&cli, {"list", "--json"}, kExitOk, &kList, "bridges"},
        {&none, {"list", "--json"}, kExitNoDevice, &kList, "bridges"},
        {&cli, {"show", "1", "--json"}, kExitOk, &kShow, "configuration"},
        {&cli, {"show", "0", "--json", "--hex"}, kExitOk, &kShow, "data"},
        {&cli, {"show", "7", "--json"}, kExitNoDevice, &kShow, nullptr},
        {&cli, {"history", "0", "--json"}, kExitOk, &kHistory, "records"},
        {&none, {"history", "0", "--json"}, kExitNoDevice, &kHistory, nullptr},
        {&cli, {"show", "--json"}, kExitUsage, &kEnvelope, nullptr},
        {&cli, {"lst", "--json"}, kExitUsage, &kEnvelope, nullptr},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.args[0]) + " " + c.args[1];
        const auto r = (*c.on)(c.args);
        EXPECT_EQ(r.code, c.code) << what << r.err;
        // parse throws on anything that is not JSON, so even a usage error has to leave a JSON
        // object on standard output.
        const json out = json::parse(r.out);
        ExpectShape(out, *c.shape, what);
        EXPECT_EQ(out["formatVersion"], 1) << what;
        // The error member and a nonzero exit go together: a success must not carry one, and a
        // failure must.
        EXPECT_EQ(out.contains("error"), c.code != kExitOk) << what;
        if (c.code != kExitOk) {
            EXPECT_EQ(out["error"]["exitStatus"], c.code) << what;
            EXPECT_FALSE(out["error"]["text"].get<std::string>().empty()) << what;
        }
        if (c.member) {
            EXPECT_TRUE(out.contains(c.member)) << what;
        }
        for (const auto& m : out["messages"]) {
            const std::string severity = m["severity"];
            EXPECT_TRUE(severity == "note" || severity == "error" || severity == "info") << what << severity;
        }
    }
}

// Every note said on stderr is in messages too, without its "note: ", so a script reads them
// from the one object.
TEST(JsonFormat, MessagesCarryEveryNoteAndError) {
    // A copy of the first built-in bridge, so the fault set on it does not touch the shared
    // scenario.
    auto bridge = sim::BuiltinBridges()[0];
    // Refusing the first path gives the command something to say; without it messages could be
    // empty.
    bridge.pathFaults[bridge.paths[0]].openDenied = true;
    test::SimCli cli({bridge});
    const auto r = cli({"list", "--json"});
    const json out = json::parse(r.out);
    // An empty array would let the loop below pass without checking anything.
    ASSERT_FALSE(out["messages"].empty()) << r.err;
    for (const auto& m : out["messages"]) {
        const std::string text = m["text"];
        // Notes carry a "note: " prefix on stderr. The other severities are looked for by their
        // bare text.
        EXPECT_NE(r.err.find((m["severity"] == "note" ? "note: " : "") + text), std::string::npos) << text;
    }
    EXPECT_NE(r.err.find("refused for lack of permission"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace quillon::cli
