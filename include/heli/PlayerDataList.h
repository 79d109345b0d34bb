#pragma once
// Per rider name, the asset IDs picked for that rider in each of 12 asset types, plus five
// values. Records are addressed by rider name; names need not be unique: setters and pickAsset
// change every record of the name, getters answer from the last one.

#include <list>
#include <string>
#include <vector>

struct PlayerDataRecord {
    static constexpr int kAssetTypes = 12;

    std::string riderName;
    std::vector<std::vector<int>> picks = std::vector<std::vector<int>>(kAssetTypes);
    int value1 = 0, value2 = 0, value3 = 0, value4 = 0, value5 = 0;
    std::list<int> further; // copied with the record; nothing fills or reads it
};

class PlayerDataList {
  public:
    // The answer of getPickedAsset for a name no record has.
    static constexpr int kNoAsset = 1000;

    // Appends a record with the values (0, 0, value3, 0, value5) and logs
    // "PLAYERDATA created for Rider: <name>".
    void create(const std::string& riderName, int value3, int value5);
    // Erases every record of the name.
    void remove(const std::string& riderName);
    // Appends the ID to the type's list of every record of the name. A type outside 0..11 of an
    // existing name throws std::out_of_range (nothing changed).
    void pickAsset(const std::string& riderName, int assetType, int assetId);
    // 0 without a record of the name; a type outside 0..11 throws std::out_of_range.
    int getPickCount(const std::string& riderName, int assetType) const;
    // kNoAsset without a record of the name; a type or position out of range throws
    // std::out_of_range.
    int getPickedAsset(const std::string& riderName, int assetType, int position) const;
    // 0 without a record of the name.
    int getValue1(const std::string& riderName) const;
    int getValue2(const std::string& riderName) const;
    int getValue3(const std::string& riderName) const;
    int getValue4(const std::string& riderName) const;
    int getValue5(const std::string& riderName) const;
    void setValue1(const std::string& riderName, int value);
    void setValue2(const std::string& riderName, int value);
    void setValue3(const std::string& riderName, int value);
    void setValue4(const std::string& riderName, int value);
    void setValue5(const std::string& riderName, int value);
    // Logs one line per pick of every record of the name.
    void dump(const std::string& riderName) const;

    const std::vector<PlayerDataRecord>& records() const { return records_; }

  private:
    const PlayerDataRecord* last(const std::string& riderName) const;
    int value(const std::string& riderName, int PlayerDataRecord::*field) const;
    void setValue(const std::string& riderName, int PlayerDataRecord::*field, int value);

    std::vector<PlayerDataRecord> records_;
};
