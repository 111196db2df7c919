#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

// A value of the descriptor language: one word or a (possibly nested) list.
class DataElement {
public:
    explicit DataElement(bool isList) : isList(isList) {}
    virtual ~DataElement() = default;
    // A new deep copy of this value.
    virtual std::unique_ptr<DataElement> Duplicate() const = 0;

    bool isList;

protected:
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = default;
};

// One word, exactly as it was read (quote characters included).
class SingleDataElement : public DataElement {
public:
    SingleDataElement() : DataElement(false) {}
    explicit SingleDataElement(std::string value) : DataElement(false), value(std::move(value)) {}
    SingleDataElement(const SingleDataElement& other) = default;
    SingleDataElement& operator=(const SingleDataElement& other) = default;

    std::unique_ptr<DataElement> Duplicate() const override;

    std::string value;
};

// A list of values; it owns its elements, and copying it copies them deeply.
class ListDataElement : public DataElement {
public:
    ListDataElement() : DataElement(true) {}
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);

    std::unique_ptr<DataElement> Duplicate() const override;

    size_t size() const { return elements.size(); }
    const DataElement& operator[](size_t index) const { return *elements[index]; }
    void Append(std::unique_ptr<DataElement> element) { elements.push_back(std::move(element)); }

    std::vector<std::unique_ptr<DataElement>> elements;
};

// Reads the descriptor language: commands separated by semicolons, each a list of
// words, quoted texts and parenthesised lists, with '#' comment lines. The parser
// splits and tokenizes; a subclass interprets each command in HandleCommand.
// Words that are not literal values (IsImmediate) are names looked up in the
// define table, which a subclass fills (SetDefine).
class DescParser {
public:
    // Bit 0: a semicolon outside quotes ends a command. Bit 1: a line whose first
    // column holds something other than a blank or tab starts a new command.
    enum SeparatorFlags { SeparateBySemicolon = 1, SeparateByUnindentedLine = 2 };

    // Limits that keep a hostile descriptor from exhausting the stack or memory:
    // list nesting, the values in one dereferenced list (nested values and copied
    // defines included), and the values of all defines together.
    static constexpr int MaxListDepth = 256;
    static constexpr size_t MaxValueElements = 100000;
    static constexpr size_t MaxDefinedElements = 1000000;

    DescParser() = default;
    virtual ~DescParser() = default;
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;

    // Reads a descriptor file through the archive layer and handles each command;
    // true when the file was read and every command succeeded. Stops at the first
    // failing command.
    bool LoadDescriptor(const std::string& fileName);
    // The same for descriptor text already in memory.
    bool LoadDescriptorText(const std::string& text);
    // Tokenizes one command and hands it to HandleCommand.
    bool HandleCommandText(const std::string& commandText);

    // Reports an error: the base keeps the text and returns false.
    virtual bool Error(const std::string& message);
    // The value defined under a name (matched without regard to case), or null.
    virtual const DataElement* GetDefine(const std::string& name) const;

    // Splits text into the target list. Nested calls share the position; null
    // starts at 0.
    bool ParseToList(const std::string& text, ListDataElement& target, bool nested, size_t* position);

    // A text without its enclosing quotes; a doubled quote inside stays as one.
    static std::string Unquote(const std::string& text);
    // A literal value (digit, sign or quote first) rather than a name to look up.
    static bool IsImmediate(const std::string& text);

    // Appends the source's elements to the target with quotes removed and names
    // replaced by copies of their defines.
    bool DereferenceList(const ListDataElement& source, ListDataElement& target);
    bool DataToList(const DataElement& source, ListDataElement& target);
    bool DataToStringVector(const DataElement& source, std::vector<std::string>& out);
    bool DataToIntVector(const DataElement& source, std::vector<int>& out);
    bool DataToDoubleVector(const DataElement& source, std::vector<double>& out);
    bool DataToString(const DataElement& source, std::string& out);
    static std::string DataElementToString(const DataElement& element);

    const std::string& GetErrorText() const { return errorText; }
    // The 1-based line on which the command in hand began; 0 outside loading.
    int GetCurrentLine() const { return currentLine; }
    // The raw text of the command in hand; empty outside loading.
    const std::string& GetCurrentCommand() const { return currentCommand; }

    int commandSeparatorFlags = SeparateBySemicolon;

protected:
    // Interprets one command; element 0 is the command's name. False stops loading.
    virtual bool HandleCommand(const ListDataElement& command) = 0;

    // Replaces the define of a name (upper-cased). False (through Error) when the
    // define table would grow beyond MaxDefinedElements.
    bool SetDefine(const std::string& name, std::unique_ptr<DataElement> value);
    void RemoveDefine(const std::string& name);
    const std::map<std::string, std::unique_ptr<DataElement>>& Defines() const { return defines; }

    std::string errorText;
    int currentLine = 0;
    std::string currentCommand;

private:
    bool ParseToList(const std::string& text, ListDataElement& target, bool nested, size_t& position,
                     int depth);
    bool DereferenceList(const ListDataElement& source, ListDataElement& target, int depth, size_t& produced);
    bool UndefinedName(const std::string& name);

    std::map<std::string, std::unique_ptr<DataElement>> defines; // upper-case name -> value
    size_t definedElements = 0;
};

} // namespace Kit
