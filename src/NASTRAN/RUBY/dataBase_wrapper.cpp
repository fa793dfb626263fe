// The methods of the Ruby class NastranDb: bulk data files, OP2 and XDB
// result files, XDB attachments and the results extracted from them, model
// entities and coordinate systems.

#include "NASTRAN/RUBY/nastranClasses.hpp"

#include "COMMON/RUBY/accessors.hpp"
#include "COMMON/RUBY/arguments.hpp"
#include "COMMON/RUBY/classes.hpp"
#include "COMMON/RUBY/conversion.hpp"
#include "COMMON/RUBY/dbWrapperHelpers.hpp"
#include "COMMON/RUBY/wrapper.hpp"

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/fileOutput.hpp"
#include "COMMON/util/lcInfo.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/resElType.hpp"
#include "NASTRAN/xdb/xdb.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/input.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/pfManip.hpp"

#include <iostream>
#include <list>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using dravik::group;
using dravik::nastran::dataBase;
using dbWrapper::eachIdOf;
using dbWrapper::eachNodeOfElement;
using dbWrapper::fromGroup;
using dbWrapper::fromIds;
using dbWrapper::nameLists;
using dbWrapper::nodeCoords;
using dbWrapper::nodeCsId;
using wrapper::arg;

// Converts the receiver and calls check() at once, so a refused receiver ends the call before the
// arguments are looked at. db starts as null and is given a value by the conversion alone, which
// is why the pointer may be used only after check().
dataBase* self_(wrapper::call& c, VALUE self) {
    dataBase* db = nullptr;
    args::convert(self, db, c.name, "Self", c.ok);
    c.check();
    return db;
}

// rb_ary_entry gives nil past the end of the array instead of raising. An omitted argument and an
// explicit nil therefore look the same here, and the callers test the argument count before they
// ask for an optional entry.
VALUE entry(VALUE argv, long i) {
    return rb_ary_entry(argv, i);
}

// ---------------------------------------------------------------------------
// Lifecycle

VALUE cNastranDb_new(wrapper::call& c, VALUE) {
    // The pointer is kept as the common base type on purpose: args::convert reads the data pointer
    // back as dravik::common::dataBase* and casts down from there. Wrapping the derived pointer
    // directly would break that cast whenever the two addresses differ.
    dravik::common::dataBase* db =
        c.adopt<dravik::common::dataBase>(new dravik::nastran::dataBase());
    // The class is fixed and the receiver is ignored, so calling new on a Ruby subclass still
    // gives a plain NastranDb. That agrees with the converter, which accepts objects of exactly
    // this class.
    return c.wrap(cNastranDb, nastranDbDataType, db);
}

// Any other object than a data object is refused with Ruby's TypeError.
VALUE cNastranDb_init(wrapper::call&, VALUE self) {
    // The database was already built by cNastranDb_new, so nothing is created here; the body does
    // no more than test the receiver.
    return wrapper::requireData(self);
}

// ---------------------------------------------------------------------------
// Bulk data files

VALUE cNastranDb_readBdf(wrapper::call& c, VALUE self, VALUE argv) {
    // argv is a Ruby array holding all the arguments, because the method is registered with arity
    // -2. Ruby does not enforce the limits of such a method, so the range 1 to 5 is tested by hand
    // below.
    long n = 0;
    dataBase* db = wrapper::receiverAndCount<dataBase>(c, self, argv, n);
    // These initial values stand for omitted trailing arguments. With a file name alone n is 1:
    // searchDirs, jidType and symbols stay empty and verbose stays false.
    std::string fileName, jidType;
    std::vector<std::string> searchDirs;
    std::map<std::string, std::string> symbols;
    bool verbose = false;
    if (n < 1 || n > 5)
        c.ok = false;
    else
        wrapper::convertArgs(c, argv, n, 0, arg(fileName, "FileName"),
                             arg(searchDirs, "SearchDirs"), arg(jidType, "JidType"),
                             arg(symbols, "Symbols"), arg(verbose, "Verbosity"));
    // A wrong count or a refused argument has only cleared c.ok so far. This call has to come
    // before db is used, otherwise the read would start with arguments that were never filled.
    c.check();
    db->readBdf(fileName, searchDirs, jidType, symbols, verbose, false);
    return Qnil;
}

// The format words of the bulk data writers; false for a word outside them.
bool setFormat(dravik::nastran::opfManip& opf, const std::string& align,
               const std::string& width) {
    // Both words are examined even when the first is refused, so one call can report two faults:
    // "centre" with "tall" prints two lines and returns false. A valid word is applied to opf even
    // if the other one is not valid.
    bool ok = true;
    // Only "right" changes opf; "left" and an empty word both keep the alignment it was
    // constructed with. The width below follows the same pattern, with "wide" as the one word that
    // has an effect.
    if (align == "right")
        opf.setRightAlign(true);
    else if (align != "left" && !align.empty()) {
        dravik::out() << "Invalid first format argument \"" << align << "\"." << std::endl;
        ok = false;
    }
    if (width == "wide")
        opf.setWideOutput(true);
    else if (width != "short" && !width.empty()) {
        dravik::out() << "Invalid second format argument \"" << width << "\"." << std::endl;
        ok = false;
    }
    return ok;
}

// Every refusal (mode, group, file) comes before the file is touched.
VALUE cNastranDb_writeBdfLines(wrapper::call& c, VALUE self, VALUE argv) {
    dataBase* db = self_(c, self);
    const long n = wrapper::argCount(c, argv);
    std::string fileName, mode, format1, format2, kinds, groupName;
    // Two variables select what is written. A null grp leads to the overload without a group, and
    // byName says that grp is still to be filled from groupName once the arguments have been
    // checked.
    group* grp = nullptr;
    bool byName = false;
    // With a wrong count no argument is converted at all; the call goes straight to the usage
    // lines and check().
    if (n != 5 && n != 6) {
        c.ok = false;
    } else {
        VALUE a = Qnil;
        wrapper::convertArgs(c, argv, n, 0, arg(fileName, "FileName"), arg(mode, "OpenMode"),
                             arg(format1, "Format1"), arg(format2, "Format2"),
                             arg(kinds, "Entities"));
        if (n == 6) {
            a = entry(argv, 5);
            // nil goes the way of a name, not of a missing group. To write without a group the
            // caller has to leave the sixth argument out, which keeps grp null and byName false.
            if (NIL_P(a) || RB_TYPE_P(a, T_STRING)) {
                args::convert(a, groupName, c.name, "GroupName", c.ok);
                byName = true;
            } else {
                args::convert(a, grp, c.name, "Group", c.ok);
            }
        }
    }
    // The usage lines must be printed before check(), since a refused call does not get past it.
    if (!c.ok) {
        wrapper::usage({"   db.writeBdfLines(FileName,OpenMode,Format1,Format2,Entities,Group)",
                        "   OR db.writeBdfLines(FileName,OpenMode,Format1,Format2,Entities)"});
    }
    c.check();
    // The mode is compared only after the conversions have succeeded, because its text means
    // nothing before that. writeCards, by contrast, collects a bad mode together with the other
    // faults.
    if (mode != "w" && mode != "w+") {
        dravik::out() << "OpenMode must be \"w\" or \"w+\"." << std::endl;
        DRAVIK_RAISE(c.name, "invalid open mode");
    }
    if (byName) {
        // From here on a group found by name is handled exactly like one passed as an object: grp
        // points to the copy that getGroupCopy filled. Changes made to the copy would not reach
        // the group in the database.
        grp = c.make<group>();
        if (!db->getGroupCopy(groupName, *grp)) {
            dravik::out() << "Group Name = \"" << groupName << "\"" << std::endl;
            DRAVIK_RAISE(c.name, "Group not found in DB");
        }
    }
    dravik::nastran::opfManip opf;
    setFormat(opf, format1, format2);
    // The whole output is built in memory, and fileName is first used in writeLines. An exception
    // thrown while the cards are being generated therefore leaves an existing file as it was.
    std::list<std::string> lines;
    if (grp != nullptr)
        db->writeBdfLines(opf, kinds, *grp, lines);
    else
        db->writeBdfLines(opf, kinds, lines);
    // mode can only be "w" or "w+" at this point, so anything other than "w" means append. Note
    // the difference from fopen and Ruby's File.open, where "w+" truncates the file.
    dravik::writeLines(c.name, fileName,
                       mode == "w" ? dravik::fileOutput::mode::replace : dravik::fileOutput::mode::append,
                       lines);
    return Qnil;
}

// The card names of enable/disableBulkCards; a refused argument raises with
// the wrapper's name alone.
VALUE cNastranDb_enableBulkCards(wrapper::call& c, VALUE, VALUE cards) {
    // The receiver is not used and no database is passed on, so the function handed over must be
    // callable without an object. The switch is thus not a setting of one NastranDb instance.
    return dbWrapper::switchTexts(c, cards, "Cards", "",
                                  &dravik::nastran::dataBase::enableBulkCards);
}

VALUE cNastranDb_disableBulkCards(wrapper::call& c, VALUE, VALUE cards) {
    return dbWrapper::switchTexts(c, cards, "Cards", "",
                                  &dravik::nastran::dataBase::disableBulkCards);
}

// Cards written from Ruby values. Every refusal (a text, the open mode, a
// format word, the card name, a field value, a table that is no Array) is
// found before the file is opened: the call then raises Exception with the wrapper's name and
// the file is left as it was.
typedef dravik::nastran::scanBdf::card card;

// One card of the values Array; false after a line per refused value (the
// texts that hold a zero byte are reported once for the argument of texts).
bool readCard(VALUE values, const std::string& name, card& c, args::argumentTexts& texts) {
    // The card is emptied and named first; the fields are then appended in the order of the array,
    // so the position in values decides the position on the card.
    c.clear();
    c.setName(name);
    // A refused value clears this flag without leaving the loop, so the remaining entries are
    // still examined and reported in the same call.
    bool ok = true;
    for (long i = 0; i < RARRAY_LEN(values); ++i) {
        VALUE v = rb_ary_entry(values, i);
        int n = 0;
        // An Integer that isInt32 turns down is neither a Float, a String nor nil. It falls
        // through to the last branch and is refused there, not shortened or turned into a real
        // number.
        if (args::isInt32(v, n)) {
            c.addField(n);
        } else if (RB_FLOAT_TYPE_P(v)) {
            c.addField(rb_float_value(v));
        } else if (RB_TYPE_P(v, T_STRING)) {
            std::string text;
            if (texts.read(v, text))
                c.addField(text);
            else
                ok = false;
        } else if (NIL_P(v)) {
            // nil keeps its place as a blank field so that later values do not move: [1, nil, 2.5]
            // gives three fields, the second one empty.
            c.addField();
        } else {
            // The index counts from 0, so the third value is reported as argument 2. For a table
            // it is the position inside the row, and the row itself is not named.
            dravik::out() << "Invalid argument " << i << " in table." << std::endl;
            ok = false;
        }
    }
    return ok;
}

// Common body of the two card writers. With several false, table is the list of fields of one
// card; with several true it is a list of rows, one card each. [1, 2] is thus a card with two
// fields in the first case, and two refused rows in the second. Faults are gathered in c.ok so
// that one call can report many of them before it is refused.
VALUE writeCards(wrapper::call& c, VALUE fileArg, VALUE modeArg, VALUE format1Arg, VALUE format2Arg,
                 VALUE nameArg, VALUE table, bool several) {
    std::string fileName, mode, format1, format2, cardName;
    args::convert(fileArg, fileName, c.name, "FileName", c.ok);
    args::convert(modeArg, mode, c.name, "OpenMode", c.ok);
    args::convert(format1Arg, format1, c.name, "Format1", c.ok);
    args::convert(format2Arg, format2, c.name, "Format2", c.ok);
    // The name has its own flag because c.ok may already be false through another argument. The
    // checks of the name further down run only when the name itself was converted.
    bool nameRead = true;
    args::convert(nameArg, cardName, c.name, "CardName", nameRead);
    if (!nameRead) c.ok = false;
    std::vector<card> cards;
    if (!RB_TYPE_P(table, T_ARRAY)) {
        dravik::out() << "Last Argument must be an Array object." << std::endl;
        c.ok = false;
    } else if (!several) {
        // One card is added before the values are read, so an empty array still yields a card that
        // has a name and no fields.
        cards.emplace_back();
        args::argumentTexts texts(c.name, "Values", c.ok);
        if (!readCard(table, cardName, cards.back(), texts)) c.ok = false;
    } else {
        // The reader of texts is created once, outside the loop, so that its single report covers
        // the whole table. One reader per row would repeat the line for each row holding such a
        // text. An empty table adds no card at all.
        args::argumentTexts texts(c.name, "Table", c.ok);
        for (long i = 0; i < RARRAY_LEN(table); ++i) {
            VALUE row = rb_ary_entry(table, i);
            if (!RB_TYPE_P(row, T_ARRAY)) {
                dravik::out() << "Last Argument must be an Array object." << std::endl;
                c.ok = false;
                // No card is added for a refused row, so from here on the indexes of cards and
                // table no longer match. That does no harm, because c.ok is already false and the
                // cards will not be written.
                continue;
            }
            cards.emplace_back();
            if (!readCard(row, cardName, cards.back(), texts)) c.ok = false;
        }
    }
    if (mode != "w" && mode != "w+") {
        dravik::out() << "OpenMode must be \"w\" or \"w+\"." << std::endl;
        c.ok = false;
    }
    dravik::nastran::opfManip opf;
    // This must precede the name check, which asks opf for its width. opf serves these checks
    // only: the writer is given the two format words again, not this object.
    if (!setFormat(opf, format1, format2)) c.ok = false;
    // A name the reader would not give back: a line of another card, a
    // continuation or a statement.
    const char* fault = nameRead ? dravik::nastran::cardNameFault(cardName, opf.getWidth() == 16) : nullptr;
    // The first fault found ends the loop, and the name's own fault takes precedence over those of
    // the field counts. Each card is tested with its number of fields, so a single row can refuse
    // the name for the whole table. nameRead is tested again because fault is also null when the
    // name was never checked.
    for (std::size_t k = 0; fault == nullptr && nameRead && k < cards.size(); ++k)
        fault = dravik::nastran::statementFieldsFault(cardName, cards[k].getNbrFields());
    if (fault) {
        dravik::out() << "Invalid card name \"" << cardName << "\": " << fault << "." << std::endl;
        c.ok = false;
    }
    // The one exit for all the faults gathered above. Everything before it only records and
    // prints, so a new check belongs above this line and should clear c.ok instead of raising by
    // itself.
    if (!c.ok) c.refuse("", "");
    // The writer replaces the file ("w") or extends it ("w+") only once
    // every card is written.
    if (!dravik::nastran::scanBdf::writeValues(fileName, mode, format1, format2, cardName, cards))
        DRAVIK_RAISE(c.name, "cannot write file \"" + fileName + "\"");
    return Qnil;
}

VALUE cNastranDb_writeNastranCard(wrapper::call& c, VALUE, VALUE file, VALUE mode, VALUE f1,
                                  VALUE f2, VALUE name, VALUE values) {
    return writeCards(c, file, mode, f1, f2, name, values, false);
}

VALUE cNastranDb_writeNastranCards(wrapper::call& c, VALUE, VALUE file, VALUE mode, VALUE f1,
                                   VALUE f2, VALUE name, VALUE table) {
    // All rows share the one card name; a table cannot mix different cards in a single call.
    return writeCards(c, file, mode, f1, f2, name, table, true);
}

// ---------------------------------------------------------------------------
// Coordinate systems

VALUE cNastranDb_getCoordSysCopy(wrapper::call& c, VALUE self, VALUE a1) {
    // The first template argument is the database class, and the two others are both the NASTRAN
    // coordinate system type.
    return dbWrapper::coordSysCopy<dataBase, dravik::nastran::coordSys, dravik::nastran::coordSys>(
        c, self, a1);
}
VALUE cNastranDb_addCoordSys(wrapper::call& c, VALUE self, VALUE a1) {
    return dbWrapper::addCoordSys<dataBase, dravik::nastran::coordSys>(c, self, a1);
}
VALUE cNastranDb_makeAllCoordSysWrt0(wrapper::call& c, VALUE self) {
    return accessors::act<dataBase>(c, self, &dataBase::makeAllCoordSysWrt0, true);
}

// ---------------------------------------------------------------------------
// Association queries

VALUE cNastranDb_getNodesAssociatedToElements(wrapper::call& c, VALUE self, VALUE a1) {
    // The helper does the conversion and the member pointer selects the query. Another query of
    // the same signature needs a wrapper like this one and its entry in defineNastranDbMethods.
    return fromGroup(c, self, a1, &dataBase::getNodesAssociatedToElements);
}
VALUE cNastranDb_getNodesAssociatedToRbes(wrapper::call& c, VALUE self, VALUE a1) {
    return fromGroup(c, self, a1, &dataBase::getNodesAssociatedToRbes);
}
VALUE cNastranDb_getElementsAssociatedToNodes(wrapper::call& c, VALUE self, VALUE a1) {
    return fromGroup(c, self, a1, &dataBase::getElementsAssociatedToNodes);
}
VALUE cNastranDb_getRbesAssociatedToNodes(wrapper::call& c, VALUE self, VALUE a1) {
    return fromGroup(c, self, a1, &dataBase::getRbesAssociatedToNodes);
}
VALUE cNastranDb_getElementsAssociatedToMaterials(wrapper::call& c, VALUE self, VALUE a1) {
    // These three take identifiers instead of a group. The text is the argument's name; plies and
    // properties both use "PIds", so that name alone does not tell the two queries apart.
    return fromIds(c, self, a1, "MIds", &dataBase::getElementsAssociatedToMaterials);
}
VALUE cNastranDb_getElementsAssociatedToPlies(wrapper::call& c, VALUE self, VALUE a1) {
    return fromIds(c, self, a1, "PIds", &dataBase::getElementsAssociatedToPlies);
}
VALUE cNastranDb_getElementsAssociatedToProperties(wrapper::call& c, VALUE self, VALUE a1) {
    return fromIds(c, self, a1, "PIds", &dataBase::getElementsAssociatedToProperties);
}

// A pointer to an instance of the accessor template, which already has the shape of a wrapper, so
// no function body is needed. It is registered like the functions around it.
constexpr auto cNastranDb_getNbrRbes = &accessors::getter<dataBase, &dataBase::getNbrRbes>;

// ---------------------------------------------------------------------------
// Node and element queries

VALUE cNastranDb_getElementPropertyId(wrapper::call& c, VALUE self, VALUE a1) {
    return accessors::query<dataBase, int>(c, self, a1, "ElemId", &dataBase::getElementPropertyId);
}
VALUE cNastranDb_getNodeRcId(wrapper::call& c, VALUE self, VALUE a1) {
    return nodeCsId(c, self, a1, &dataBase::getNodeRcId);
}
VALUE cNastranDb_getNodeAcId(wrapper::call& c, VALUE self, VALUE a1) {
    return nodeCsId(c, self, a1, &dataBase::getNodeAcId);
}
VALUE cNastranDb_getNodeCoords(wrapper::call& c, VALUE self, VALUE a1) {
    // a1 is the array of all arguments here, since the method is registered with arity -2; it is
    // not the node argument itself.
    return nodeCoords<dataBase>(c, self, a1);
}

// ---------------------------------------------------------------------------
// Iterators

VALUE cNastranDb_each_coordSysId(wrapper::call& c, VALUE self, VALUE a1) {
    // As in getNodeCoords, a1 is the whole argument array in the six wrappers that use eachIdOf.
    // The two iterators over the nodes of an element are registered with arity 1 and receive the
    // argument directly.
    return eachIdOf<dataBase>(c, self, a1, &dataBase::getCoordinateSystems);
}
VALUE cNastranDb_each_elemId(wrapper::call& c, VALUE self, VALUE a1) {
    return eachIdOf<dataBase>(c, self, a1, &dataBase::getElements);
}
VALUE cNastranDb_each_nodeId(wrapper::call& c, VALUE self, VALUE a1) {
    return eachIdOf<dataBase>(c, self, a1, &dataBase::getNodes);
}
VALUE cNastranDb_each_rbeId(wrapper::call& c, VALUE self, VALUE a1) {
    return eachIdOf<dataBase>(c, self, a1, &dataBase::getRbes);
}
VALUE cNastranDb_each_materialId(wrapper::call& c, VALUE self, VALUE a1) {
    return eachIdOf<dataBase>(c, self, a1, &dataBase::getMaterials);
}
VALUE cNastranDb_each_propertyId(wrapper::call& c, VALUE self, VALUE a1) {
    return eachIdOf<dataBase>(c, self, a1, &dataBase::getProperties);
}
// Springs, dampers and masses of the kinds 3 and 4 join scalar points alone
// (S1 then S2, 0 for an end on the ground, as a blank grid point of the kinds
// 1 and 2 is given), and an SPOINT is its own point: none of them lists a grid
// point, and their points are both their nodes and their corners.
bool scalarPointsOf(const dravik::common::element& e, std::vector<int>& points) {
    using elemType = dravik::nastran::element::elemType;
    // The cast is not checked at run time: it relies on the elements coming from a NASTRAN
    // database. The words are read only for the types listed below.
    const int* const w = static_cast<const dravik::nastran::element&>(e).getWords();
    switch (e.getType()) {
    case elemType::CELAS3: case elemType::CELAS4: case elemType::CDAMP3: case elemType::CDAMP4:
    case elemType::CMASS3: case elemType::CMASS4:
        // Copies words 2 and 3, the end pointer being exclusive: for the words 11, 0, 501, 0 the
        // result is 501, 0. The 0 of a grounded end is kept, so there are always two points.
        points.assign(w + 2, w + 4);
        return true;
    case elemType::SPOINT:
        points.assign(w, w + 1);
        // The first word is the point itself: a first word of 77 gives the single point 77.
        return true;
    default:
        // points is left as it came in; false tells the caller that this function does not provide
        // the points of such an element.
        return false;
    }
}

VALUE cNastranDb_each_nodeOfElement(wrapper::call& c, VALUE self, VALUE a1) {
    // The flag is the only difference from the corner version below. scalarPointsOf does not
    // receive it, so both iterators get the same points for the types it handles.
    return eachNodeOfElement<dataBase>(c, self, a1, false, scalarPointsOf);
}
VALUE cNastranDb_each_cornerNodeOfElement(wrapper::call& c, VALUE self, VALUE a1) {
    return eachNodeOfElement<dataBase>(c, self, a1, true, scalarPointsOf);
}

// ---------------------------------------------------------------------------
// OP2 files and result element types

VALUE cNastranDb_readOp2(wrapper::call& c, VALUE self, VALUE argv) {
    long n = 0;
    dataBase* db = wrapper::receiverAndCount<dataBase>(c, self, argv, n);
    std::string fileName, what;
    // Omitted trailing arguments keep these values. With three arguments only lcNames is filled
    // among the sets; scNames and resNames stay empty and postParam stays -1.
    std::set<std::string> lcNames, scNames, resNames;
    int postParam = -1;
    if (n > 6)
        c.ok = false;
    else
        wrapper::convertArgs(c, argv, n, 0, arg(fileName, "FileName"), arg(what, "What"),
                             arg(lcNames, "LcNames"), arg(scNames, "ScNames"),
                             arg(resNames, "ResNames"), arg(postParam, "PostParam"));
    c.check();
    db->readOp2(fileName, what, lcNames, scNames, resNames, postParam);
    return Qnil;
}

// A refused argument raises with the wrapper's name alone.
VALUE cNastranDb_enableNastResElems(wrapper::call& c, VALUE, VALUE elems) {
    // As with the bulk cards, no database takes part. The names are collected in a std::set, so a
    // repeated name counts once and the order given in Ruby is lost.
    return dbWrapper::switchSet<std::set<std::string>>(c, elems, "Elems",
                                                       &dravik::nastran::op2::resElType::enable);
}

VALUE cNastranDb_disableNastResElems(wrapper::call& c, VALUE, VALUE elems) {
    return dbWrapper::switchSet<std::set<std::string>>(c, elems, "Elems",
                                                       &dravik::nastran::op2::resElType::disable);
}

// ---------------------------------------------------------------------------
// XDB files read by name (each call opens and closes the file)

// The byte-order setting of an optional SwapEndianness switch: 0 (decided
// from the file) when omitted, -1 (reverse every word) for true, 1 (never)
// for false.
void swapSetting(wrapper::call& c, VALUE a, int& swap) {
    // A separate flag is used because c.ok may already be false through an earlier argument. swap
    // is changed only when this very argument was converted.
    bool reverse = false;
    bool converted = true;
    args::convert(a, reverse, c.name, "SwapEndianness", converted);
    if (converted)
        swap = reverse ? -1 : 1;
    else
        c.ok = false;
}

// Self, FileName[, SwapEndianness] of the XDB queries and of attachXdb.
dataBase* xdbFileArgs(wrapper::call& c, VALUE self, VALUE argv, std::string& fileName,
                      int& swap) {
    long n = 0;
    dataBase* db = wrapper::receiverAndCount<dataBase>(c, self, argv, n);
    // Set before the count is tested, so an omitted switch leaves a defined value. One argument
    // gives 0, a second one gives -1 for true and 1 for false, so passing false is not the same as
    // leaving it out.
    swap = 0;
    if (n != 1 && n != 2) {
        c.ok = false;
    } else {
        VALUE a = entry(argv, 0);
        args::convert(a, fileName, c.name, "FileName", c.ok);
        if (n == 2) swapSetting(c, entry(argv, 1), swap);
    }
    // Since the check is made here, callers can use the returned pointer, fileName and swap
    // directly, without another check().
    c.check();
    return db;
}

VALUE cNastranDb_getXdbLcInfos(wrapper::call& c, VALUE self, VALUE argv) {
    int swap = 0;
    std::string fileName;
    // The returned database is not needed: the query works on the file alone, and the receiver is
    // only verified to be a NastranDb.
    xdbFileArgs(c, self, argv, fileName, swap);
    std::vector<dravik::lcInfo> infos;
    dravik::nastran::xdb::getXdbLcInfos(fileName, swap, infos);
    return conversion(infos);
}

// The names of one kind in an XDB file: read(fileName, swap, names).
VALUE xdbNames(wrapper::call& c, VALUE self, VALUE argv,
               void (*read)(const std::string&, int, std::set<std::string>&)) {
    // Shared by the queries that return one set of names; they differ only in the function passed
    // as read. Functions that fill several sets do not fit this signature and have their own
    // wrappers below.
    int swap = 0;
    std::string fileName;
    xdbFileArgs(c, self, argv, fileName, swap);
    std::set<std::string> names;
    read(fileName, swap, names);
    return conversion(names);
}

VALUE cNastranDb_getXdbLcNames(wrapper::call& c, VALUE self, VALUE argv) {
    return xdbNames(c, self, argv, &dravik::nastran::xdb::getXdbLcNames);
}
VALUE cNastranDb_getXdbScNames(wrapper::call& c, VALUE self, VALUE argv) {
    return xdbNames(c, self, argv, &dravik::nastran::xdb::getXdbScNames);
}
VALUE cNastranDb_getXdbResNames(wrapper::call& c, VALUE self, VALUE argv) {
    return xdbNames(c, self, argv, &dravik::nastran::xdb::getXdbResNames);
}

VALUE cNastranDb_getXdbLcScNames(wrapper::call& c, VALUE self, VALUE argv) {
    int swap = 0;
    std::string fileName;
    xdbFileArgs(c, self, argv, fileName, swap);
    std::set<std::string> lcNames, scNames;
    dravik::nastran::xdb::getXdbLcScNames(fileName, swap, lcNames, scNames);
    return nameLists({&lcNames, &scNames});
}

VALUE cNastranDb_getXdbLcScResNames(wrapper::call& c, VALUE self, VALUE argv) {
    int swap = 0;
    std::string fileName;
    xdbFileArgs(c, self, argv, fileName, swap);
    std::set<std::string> lcNames, scNames, resNames;
    // Two separate queries on the same file, so both must be given the same swap setting.
    dravik::nastran::xdb::getXdbLcScNames(fileName, swap, lcNames, scNames);
    dravik::nastran::xdb::getXdbResNames(fileName, swap, resNames);
    return nameLists({&lcNames, &scNames, &resNames});
}

VALUE cNastranDb_readXdb(wrapper::call& c, VALUE self, VALUE argv) {
    long n = 0;
    dataBase* db = wrapper::receiverAndCount<dataBase>(c, self, argv, n);
    std::string fileName;
    std::set<std::string> lcNames, scNames, resNames;
    // Stays 0 unless a fifth argument is present; the three sets likewise stay empty when they are
    // omitted.
    int swap = 0;
    if (n < 1 || n > 5) {
        c.ok = false;
    } else {
        wrapper::convertArgs(c, argv, n, 0, arg(fileName, "FileName"), arg(lcNames, "LcNames"),
                             arg(scNames, "ScNames"), arg(resNames, "ResNames"));
        // The fifth argument is kept out of convertArgs because it is not stored as a plain bool:
        // swapSetting turns it into -1 or 1.
        if (n > 4) swapSetting(c, entry(argv, 4), swap);
    }
    c.check();
    // The order differs from the Ruby call: the switch comes last there, but second here.
    db->readXdb(fileName, swap, lcNames, scNames, resNames);
    return Qnil;
}

// ---------------------------------------------------------------------------
// XDB attachments

VALUE cNastranDb_attachXdb(wrapper::call& c, VALUE self, VALUE argv) {
    int swap = 0;
    std::string fileName;
    // This single statement relies on the C++17 rule that the object expression is evaluated
    // before the arguments. xdbFileArgs must have filled swap before its value is passed to
    // attachXdb; under the earlier rules that order was not guaranteed.
    xdbFileArgs(c, self, argv, fileName, swap)->attachXdb(fileName, swap);
    return Qnil;
}

// Self and the attachment name of the fixed-count queries.
dataBase* xdbName(wrapper::call& c, VALUE self, VALUE nameArg, std::string& name) {
    // Fixes the argument name "XdbName" and the database type, which gives a plain function that
    // can be handed to attValue and attList below.
    return dbWrapper::attachmentName<dataBase>(c, self, nameArg, "XdbName", name);
}

VALUE cNastranDb_detachXdb(wrapper::call& c, VALUE self, VALUE a1) {
    return dbWrapper::detachAttachment<dataBase>(c, self, a1, "XdbName");
}
VALUE cNastranDb_removeAllAttachments(wrapper::call& c, VALUE self) {
    return accessors::act<dataBase>(c, self, &dataBase::removeAllAttachments);
}

constexpr auto cNastranDb_getNbrAttachments =
    &accessors::getter<dataBase, &dataBase::getNbrAttachments>;

VALUE cNastranDb_getAttachmentNames(wrapper::call& c, VALUE self) {
    return accessors::fill<dataBase, std::set<std::string>>(c, self, &dataBase::getAttachmentNames);
}

VALUE cNastranDb_checkAttachmentExists(wrapper::call& c, VALUE self, VALUE name) {
    // attValue receives xdbName to obtain the database and the attachment name, so the lambda
    // holds just the query and returns its value.
    return dbWrapper::attValue(c, self, name, xdbName, [](dataBase& db, const std::string& att) {
        return db.checkAttachmentExists(att);
    });
}

VALUE cNastranDb_getAttachmentLcInfos(wrapper::call& c, VALUE self, VALUE name) {
    // The template argument is the container that the lambda receives empty-handed of any other
    // result path: the query returns nothing and delivers through out.
    return dbWrapper::attList<std::vector<dravik::lcInfo>>(
        c, self, name, xdbName,
        [](dataBase& db, const std::string& att, std::vector<dravik::lcInfo>& out) {
            db.getAttachmentLcInfos(att, out);
        });
}

VALUE cNastranDb_getAttachmentNbrLoadCases(wrapper::call& c, VALUE self, VALUE name) {
    return dbWrapper::attValue(c, self, name, xdbName, [](dataBase& db, const std::string& att) {
        return db.getAttachmentNbrLoadCases(att);
    });
}

VALUE cNastranDb_getAttachmentLcNames(wrapper::call& c, VALUE self, VALUE name) {
    return dbWrapper::attList<std::set<std::string>>(
        c, self, name, xdbName,
        [](dataBase& db, const std::string& att, std::set<std::string>& out) {
            db.getAttachmentLcNames(att, out);
        });
}

VALUE cNastranDb_getAttachmentLcScNames(wrapper::call& c, VALUE self, VALUE a1) {
    return dbWrapper::attachmentLcScNames<dataBase>(c, self, a1, "XdbName");
}

VALUE cNastranDb_getAttachmentLcScResNames(wrapper::call& c, VALUE self, VALUE nameArg) {
    std::string name;
    std::set<std::string> lcNames, scNames, resNames;
    // The name is passed by reference to xdbName, filled there, and then used as the first
    // argument of the query on the returned database.
    xdbName(c, self, nameArg, name)->getAttachmentLcScResNames(name, lcNames, scNames, resNames);
    return nameLists({&lcNames, &scNames, &resNames});
}

VALUE cNastranDb_getAttachmentNbrSubCases(wrapper::call& c, VALUE self, VALUE argv) {
    // The parameter pack accepts however many names the helper passes, so one lambda can serve
    // calls with different numbers of names; the compiler picks the matching member. The text
    // repeats the Ruby method name and should be kept in step with the registration below.
    return dbWrapper::attLcValue<dataBase>(
        c, self, argv, "getAttachmentNbrSubCases", "XdbName",
        [](dataBase& db, const auto&... names) { return db.getAttachmentNbrSubCases(names...); });
}

VALUE cNastranDb_getAttachmentScNames(wrapper::call& c, VALUE self, VALUE argv) {
    // The lambda returns nothing, so the result has to come back through one of the arguments.
    // They are passed on without std::forward and are therefore lvalues, which a non-const
    // reference parameter can bind to.
    return dbWrapper::attLcSet<dataBase, std::string>(
        c, self, argv, "getAttachmentScNames", "XdbName",
        [](dataBase& db, auto&&... args) { db.getAttachmentScNames(args...); });
}

VALUE cNastranDb_getAttachmentNbrResults(wrapper::call& c, VALUE self, VALUE argv) {
    return dbWrapper::attLcValue<dataBase>(
        c, self, argv, "getAttachmentNbrResults", "XdbName",
        [](dataBase& db, const auto&... names) { return db.getAttachmentNbrResults(names...); });
}

VALUE cNastranDb_getAttachmentResIds(wrapper::call& c, VALUE self, VALUE argv) {
    // Same scheme as for the names, but the set holds int identifiers, hence the different
    // template argument.
    return dbWrapper::attLcSet<dataBase, int>(
        c, self, argv, "getAttachmentResIds", "XdbName",
        [](dataBase& db, auto&&... args) { db.getAttachmentResIds(args...); });
}

VALUE cNastranDb_getAttachmentResNames(wrapper::call& c, VALUE self, VALUE argv) {
    return dbWrapper::attLcSet<dataBase, std::string>(
        c, self, argv, "getAttachmentResNames", "XdbName",
        [](dataBase& db, auto&&... args) { db.getAttachmentResNames(args...); });
}

// ---------------------------------------------------------------------------
// Results extracted from attachments

VALUE cNastranDb_getAttachmentResults(wrapper::call& c, VALUE self, VALUE argv) {
    return dbWrapper::attachmentResults<dataBase, std::string, std::string, false>(
        c, self, argv, "getAttachmentResults", "XdbName", "LcName", "RklTarget",
        dbWrapper::extractAttachment());
}
VALUE cNastranDb_getAttachmentResultsCombili(wrapper::call& c, VALUE self, VALUE argv) {
    // A dataBase::combiliTerms takes the place of the second string used by getAttachmentResults.
    // The argument names and the extraction object change with it, so the three have to be edited
    // together.
    return dbWrapper::attachmentResults<dataBase, std::string, dataBase::combiliTerms, false>(
        c, self, argv, "getAttachmentResultsCombili", "LcName", "Combili", "RklTarget",
        dbWrapper::extractAttachmentCombili());
}

} // namespace

// Binds the wrappers to the class; cNastranDb must already hold it, since m is built from it. The
// last number is the arity and must match the wrapper's parameters: 0, 1 and 6 count the arguments
// after the receiver and are enforced by Ruby, while -2 delivers them all in one array that the
// wrapper has to count itself.
void defineNastranDbMethods() {
    const wrapper::methods m(cNastranDb);
    // Defined on the class itself, this takes the place of the inherited new, so objects are built
    // by cNastranDb_new.
    PELOMARIX_DEFINE(m, singleton, "new", cNastranDb_new, 0);
    PELOMARIX_DEFINE(m, method, "initialize", cNastranDb_init, 0);
    PELOMARIX_DEFINE(m, method, "readBdf", cNastranDb_readBdf, -2);
    PELOMARIX_DEFINE(m, method, "readOp2", cNastranDb_readOp2, -2);
    PELOMARIX_DEFINE(m, method, "getXdbLcInfos", cNastranDb_getXdbLcInfos, -2);
    PELOMARIX_DEFINE(m, method, "getXdbLcNames", cNastranDb_getXdbLcNames, -2);
    PELOMARIX_DEFINE(m, method, "getXdbScNames", cNastranDb_getXdbScNames, -2);
    PELOMARIX_DEFINE(m, method, "getXdbResNames", cNastranDb_getXdbResNames, -2);
    PELOMARIX_DEFINE(m, method, "getXdbLcScNames", cNastranDb_getXdbLcScNames, -2);
    PELOMARIX_DEFINE(m, method, "getXdbLcScResNames", cNastranDb_getXdbLcScResNames, -2);
    PELOMARIX_DEFINE(m, method, "readXdb", cNastranDb_readXdb, -2);
    PELOMARIX_DEFINE(m, method, "attachXdb", cNastranDb_attachXdb, -2);
    PELOMARIX_DEFINE(m, method, "detachXdb", cNastranDb_detachXdb, 1);
    PELOMARIX_DEFINE(m, method, "removeAllAttachments", cNastranDb_removeAllAttachments, 0);
    PELOMARIX_DEFINE(m, method, "getNbrAttachments", cNastranDb_getNbrAttachments, 0);
    PELOMARIX_DEFINE(m, method, "getAttachmentNames", cNastranDb_getAttachmentNames, 0);
    PELOMARIX_DEFINE(m, method, "checkAttachmentExists", cNastranDb_checkAttachmentExists, 1);
    PELOMARIX_DEFINE(m, method, "getAttachmentLcInfos", cNastranDb_getAttachmentLcInfos, 1);
    PELOMARIX_DEFINE(m, method, "getAttachmentNbrLoadCases", cNastranDb_getAttachmentNbrLoadCases,
                     1);
    PELOMARIX_DEFINE(m, method, "getAttachmentLcNames", cNastranDb_getAttachmentLcNames, 1);
    PELOMARIX_DEFINE(m, method, "getAttachmentNbrSubCases", cNastranDb_getAttachmentNbrSubCases,
                     -2);
    PELOMARIX_DEFINE(m, method, "getAttachmentScNames", cNastranDb_getAttachmentScNames, -2);
    PELOMARIX_DEFINE(m, method, "getAttachmentLcScNames", cNastranDb_getAttachmentLcScNames, 1);
    PELOMARIX_DEFINE(m, method, "getAttachmentNbrResults", cNastranDb_getAttachmentNbrResults, -2);
    PELOMARIX_DEFINE(m, method, "getAttachmentResIds", cNastranDb_getAttachmentResIds, -2);
    PELOMARIX_DEFINE(m, method, "getAttachmentResNames", cNastranDb_getAttachmentResNames, -2);
    PELOMARIX_DEFINE(m, method, "getAttachmentLcScResNames", cNastranDb_getAttachmentLcScResNames,
                     1);
    PELOMARIX_DEFINE(m, method, "getAttachmentResults", cNastranDb_getAttachmentResults, -2);
    PELOMARIX_DEFINE(m, method, "getAttachmentResultsCombili",
                     cNastranDb_getAttachmentResultsCombili, -2);
    // The singleton entries are called on NastranDb itself and need no database, which is why
    // their wrappers leave the receiver unnamed.
    PELOMARIX_DEFINE(m, singleton, "enableBulkCards", cNastranDb_enableBulkCards, 1);
    PELOMARIX_DEFINE(m, singleton, "disableBulkCards", cNastranDb_disableBulkCards, 1);
    PELOMARIX_DEFINE(m, singleton, "enableNastResElems", cNastranDb_enableNastResElems, 1);
    PELOMARIX_DEFINE(m, singleton, "disableNastResElems", cNastranDb_disableNastResElems, 1);
    PELOMARIX_DEFINE(m, singleton, "writeNastranCard", cNastranDb_writeNastranCard, 6);
    PELOMARIX_DEFINE(m, singleton, "writeNastranCards", cNastranDb_writeNastranCards, 6);
    PELOMARIX_DEFINE(m, method, "getCoordSysCopy", cNastranDb_getCoordSysCopy, 1);
    PELOMARIX_DEFINE(m, method, "addCoordSys", cNastranDb_addCoordSys, 1);
    PELOMARIX_DEFINE(m, method, "makeAllCoordSysWrt0", cNastranDb_makeAllCoordSysWrt0, 0);
    PELOMARIX_DEFINE(m, method, "getNodesAssociatedToElements",
                     cNastranDb_getNodesAssociatedToElements, 1);
    PELOMARIX_DEFINE(m, method, "getNodesAssociatedToRbes", cNastranDb_getNodesAssociatedToRbes, 1);
    PELOMARIX_DEFINE(m, method, "getElementsAssociatedToNodes",
                     cNastranDb_getElementsAssociatedToNodes, 1);
    PELOMARIX_DEFINE(m, method, "getRbesAssociatedToNodes", cNastranDb_getRbesAssociatedToNodes, 1);
    PELOMARIX_DEFINE(m, method, "getElementsAssociatedToMaterials",
                     cNastranDb_getElementsAssociatedToMaterials, 1);
    PELOMARIX_DEFINE(m, method, "getElementsAssociatedToPlies",
                     cNastranDb_getElementsAssociatedToPlies, 1);
    PELOMARIX_DEFINE(m, method, "getElementsAssociatedToProperties",
                     cNastranDb_getElementsAssociatedToProperties, 1);
    PELOMARIX_DEFINE(m, method, "getNbrRbes", cNastranDb_getNbrRbes, 0);
    PELOMARIX_DEFINE(m, method, "getElementPropertyId", cNastranDb_getElementPropertyId, 1);
    PELOMARIX_DEFINE(m, method, "getNodeRcId", cNastranDb_getNodeRcId, 1);
    PELOMARIX_DEFINE(m, method, "getNodeAcId", cNastranDb_getNodeAcId, 1);
    PELOMARIX_DEFINE(m, method, "getNodeCoords", cNastranDb_getNodeCoords, -2);
    PELOMARIX_DEFINE(m, method, "each_coordSysId", cNastranDb_each_coordSysId, -2);
    PELOMARIX_DEFINE(m, method, "each_elemId", cNastranDb_each_elemId, -2);
    PELOMARIX_DEFINE(m, method, "each_nodeId", cNastranDb_each_nodeId, -2);
    PELOMARIX_DEFINE(m, method, "each_rbeId", cNastranDb_each_rbeId, -2);
    PELOMARIX_DEFINE(m, method, "each_materialId", cNastranDb_each_materialId, -2);
    PELOMARIX_DEFINE(m, method, "each_propertyId", cNastranDb_each_propertyId, -2);
    PELOMARIX_DEFINE(m, method, "each_nodeOfElement", cNastranDb_each_nodeOfElement, 1);
    PELOMARIX_DEFINE(m, method, "each_cornerNodeOfElement", cNastranDb_each_cornerNodeOfElement, 1);
    // Takes five or six arguments, so a fixed arity is not possible and the wrapper tests the
    // count.
    PELOMARIX_DEFINE(m, method, "writeBdfLines", cNastranDb_writeBdfLines, -2);
}
