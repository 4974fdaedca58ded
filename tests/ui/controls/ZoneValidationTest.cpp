// Key and velocity zones: each edit of one field corrected so that the zone stays consistent,
// the zone kind read from the parameter ids, the field names and the slope widths.

#include "ProductControlSupport.h"

#include "ui/runtime/ZoneValidation.h"

namespace zorv::vortan::test
{
namespace
{

// Feeds normalised candidates into the zone correction and compares the plain value that comes
// back. A zone is an ordered list of parameters, bottom, top, bottom slope and top slope, and may
// be shorter, with missing slopes counting as 0. The kind read from the ids chooses the table of
// slope widths, so it is found before a value is corrected.
class ZoneValidation : public UiTest
{
protected:
    FixtureProcessor processor;
};

TEST_F(ZoneValidation, CorrectsTheChangedFieldOnly)
{
    struct Case
    {
        const char* what;
        const char* zone;
        int fields;
        std::initializer_list<int> plains; // bottom, top, slope indexes
        int field;
        float candidate; // plain value of the field
        float stored;    // plain value returned
    };
    // Key slopes 2 and 3 are 2 and 3 notes wide, while velocity slopes are 8 wide per index. So a
    // velocity top of 20 over bottom 10 with slopes 1 and 1 becomes 10 + 8 + 8 = 26. Between 1 and
    // 127 a top slope of 16 leaves 110 for the bottom slope, where index 13 (104) fits and 14
    // (112) does not.
    const Case cases[] = {
        {"bottom past top minus both slopes", "key_zone", 4, {60, 72, 2, 3}, kZoneBottom, 70, 67},
        {"a bottom that fits is kept", "key_zone", 4, {60, 72, 2, 3}, kZoneBottom, 62, 62},
        {"widest top slope that fits", "key_zone", 4, {60, 72, 2, 3}, kZoneSlopeTop, 15, 7},
        {"velocity bottom slope", "velocity_zone", 4, {1, 127, 3, 2}, kZoneSlopeBottom, 15, 13},
        {"top below bottom without slopes", "key_zone", 2, {60, 72}, kZoneTop, 50, 60},
        {"three fields: the top slope reads 0", "key_zone", 3, {60, 72, 2}, kZoneBottom, 71, 70},
        {"no slope fits: the narrowest", "key_zone", 4, {100, 50, 0, 0}, kZoneSlopeBottom, 3, 0},
        {"top raised over the slopes", "velocity_zone", 4, {10, 127, 1, 1}, kZoneTop, 20, 26},
    };
    for (const Case& c : cases)
    {
        ZoneParameters zone(processor, c.zone, c.fields);
        zone.set(c.plains);
        // Bottom and top are the fields below 2 and run to 127, slopes to 15; candidate and result
        // are scaled by the same range.
        const float maximum = c.field < 2 ? 127.0f : 15.0f;
        const int kind = zoneKindOf(zone.list);
        const float result = validateZoneValue(c.field, zone.list, c.candidate / maximum, kind);
        EXPECT_NEAR(result * maximum, c.stored, 1.0e-3f) << c.what;
    }
}

TEST_F(ZoneValidation, LeavesTheCandidateWithoutAZoneOrAField)
{
    ZoneParameters one(processor, "key_zone", 1), full(processor, "key_zone", 4);
    full.set({60, 72, 2, 3});
    // 0.9 is about 114, far beyond the 67 the full zone allows, so an unwanted correction would
    // show.
    EXPECT_FLOAT_EQ(validateZoneValue(kZoneBottom, one.list, 0.9f, kKeyZone), 0.9f);
    EXPECT_FLOAT_EQ(validateZoneValue(7, full.list, 0.9f, kKeyZone), 0.9f);
    EXPECT_FLOAT_EQ(validateZoneValue(-1, full.list, 0.9f, kKeyZone), 0.9f);
}

TEST_F(ZoneValidation, KindFieldsAndSlopeWidths)
{
    struct Kind
    {
        std::vector<const char*> ids;
        int kind;
    };
    // The match is case-sensitive, and ids without a zone are passed over: in the third list the
    // velocity id, which stands before the key id, decides.
    for (const Kind& k : {Kind{{"prog_osc_1_key_zone_bottom"}, kKeyZone},
                          Kind{{"combi_timbre_2_velocity_zone_top"}, kVelocityZone},
                          Kind{{"prog_level", "prog_osc_2_velocity_zone_bottom", "prog_osc_2_key_zone_top"}, kVelocityZone},
                          Kind{{"PROG_OSC_1_KEY_ZONE_BOTTOM"}, kNoZone},
                          Kind{{"prog_level"}, kNoZone}})
    {
        std::vector<std::unique_ptr<OwnParameter>> owned;
        std::vector<DSPParameter*> list;
        for (const char* id : k.ids)
        {
            owned.push_back(std::make_unique<OwnParameter>(processor, id, 0.0f, 127.0f));
            list.push_back(owned.back().get());
        }
        EXPECT_EQ(zoneKindOf(list), k.kind) << k.ids.front();
    }

    struct Field
    {
        const char* text;
        int field;
    };
    // Unlike the ids, field names match whatever their letter case.
    for (const Field& f : {Field{"Bottom", kZoneBottom}, Field{"top", kZoneTop}, Field{"SLOPE_BOTTOM", kZoneSlopeBottom},
                           Field{"slope_Top", kZoneSlopeTop}, Field{"", -1}, Field{"middle", -1}})
        EXPECT_EQ(zoneFieldOf(f.text), f.field) << f.text;

    EXPECT_EQ(keyZoneSlopeSteps().back(), 72);
    EXPECT_EQ(velocityZoneSlopeSteps()[13], 104);
    OwnParameter slope(processor, "prog_osc_1_key_zone_slope_top", 0.0f, 15.0f);
    slope.setPlain(15.0f);
    EXPECT_FLOAT_EQ(zoneSlopeFraction(&slope, kKeyZone), 72.0f / 127.0f);
    // The kind argument picks the table, not the parameter's id: this key zone slope at 15 gives
    // 120 under the velocity kind.
    EXPECT_FLOAT_EQ(zoneSlopeFraction(&slope, kVelocityZone), 120.0f / 127.0f);
    EXPECT_FLOAT_EQ(zoneSlopeFraction(&slope, kNoZone), 0.0f);
    EXPECT_FLOAT_EQ(zoneSlopeFraction(nullptr, kKeyZone), 0.0f);
}

} // namespace
} // namespace zorv::vortan::test
