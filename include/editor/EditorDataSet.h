#pragma once
// An editor data set: a named collection of sections, each a named list of typed parameters
// (integer, float, double or text). Ids are compared as whole texts; a second entry with an id
// already present is accepted, and every look-up by id finds the first. Progress goes to
// standard output. The set owns its sections, a section its parameters.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EditorSectionParameter {
  public:
    enum Type : std::int32_t { kNone = 0, kInteger = 1, kFloat = 2, kDouble = 3, kString = 4 };

    // Type none, no value.
    explicit EditorSectionParameter(const std::string& id);

    // Each setter sets the value and the matching type; the other values keep what they held.
    void setInteger(std::int32_t v);
    void setFloat(float v);
    void setDouble(double v);
    void setString(const std::string& v);

    const std::string& getId() const { return sId_; }
    std::int32_t getType() const { return type_; }
    std::int32_t getInteger() const { return iValue; }
    float getFloat() const { return fValue_; }
    double getDouble() const { return dValue_; }
    const std::string& getString() const { return sValue_; }
    void print() const;

  private:
    std::string sId_;
    std::int32_t type_ = kNone;
    float fValue_ = 0.0f;
    std::int32_t iValue = 0;
    double dValue_ = 0.0;
    std::string sValue_;
};

class EditorSectionObject {
  public:
    explicit EditorSectionObject(const std::string& id);

    const std::string& getId() const { return id_; }
    // Appends a parameter of type none.
    void addParameter(const std::string& id);
    // The first parameter with the id, or null.
    EditorSectionParameter* findParameter(const std::string& id) const;

    // These work on the first parameter with the id; one that was never added is ignored (the
    // getters then answer 0 or an empty text).
    void setInteger(const std::string& id, std::int32_t v);
    std::int32_t getInteger(const std::string& id) const;
    void setFloat(const std::string& id, float v);
    float getFloat(const std::string& id) const;
    void setDouble(const std::string& id, double v);
    double getDouble(const std::string& id) const;
    void setString(const std::string& id, const std::string& v);
    std::string getString(const std::string& id) const;

    std::int32_t getParameterCount() const { return static_cast<std::int32_t>(parameters_.size()); }
    std::vector<std::string> getParameterIds() const;
    const std::vector<std::unique_ptr<EditorSectionParameter>>& parameters() const { return parameters_; }
    void print() const;

  private:
    std::string id_;
    std::vector<std::unique_ptr<EditorSectionParameter>> parameters_;
};

class EditorDataSet {
  public:
    EditorDataSet();

    // Appends a new empty section.
    void registerSection(const std::string& id);
    // Removes and deletes the first section with the id (nothing when there is none).
    void unRegisterSection(const std::string& id);
    bool isSectionRegistered(const std::string& id) const;
    EditorSectionObject* findSection(const std::string& id) const;
    std::vector<std::string> getSectionIds() const;
    std::int32_t getSectionCount() const { return static_cast<std::int32_t>(sections_.size()); }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    void print() const;
    // No sections, empty name.
    void clear();

  private:
    std::string name_;
    std::vector<std::unique_ptr<EditorSectionObject>> sections_;
};
