// A temperature sensor of an enclosure: its row (status with the limits it
// crossed, the reading in Celsius and Fahrenheit, identify), show identify
// and set identify.
#include <cstdio>
#include <ostream>

#include "console/console.h"
#include "console/report.h"
#include "help/help.h"
#include "library/api_enclosures.h"
#include "objects/code_text.h"
#include "objects/enclosure/element_words.h"
#include "objects/enclosure/enclosure.h"
#include "objects/enclosure/enclosure_element.h"

using namespace element_words;

namespace {

const CodeText kSensorStatuses[] = {{kSensorOk, "OK"},
                                    {kSensorPastLimit, "CRITICAL"},
                                    {kSensorNotInstalled, "NOT-INSTALLED"},
                                    {kSensorUnknown, "UNKNOWN"},
                                    {-1, "-"}};

// The limits a sensor reports crossed, in the order in which they are
// applied: the last one set wins.
const CodeText kLimitNames[] = {
    {kSensorOverFailure, "OVER-FAILURE"},
    {kSensorOverWarning, "OVER-WARNING"},
    {kSensorUnderFailure, "UNDER-FAILURE"},
    {kSensorUnderWarning, "UNDER-WARNING"}};

}  // namespace

void TempSensor::command(std::istringstream& words) {
    // A show word other than identify refuses with TempSensorCommandSyntax, and an unknown action
    // refuses with NoSuchTempSensor.
    runCommand(words,
                      {CliError::TempSensorCommandSyntax, CliError::NoSuchTempSensor, CliError::TempSensorCommandSyntax});
}

bool TempSensor::showWord(const std::string& word) {
    // SAFTE sensors have no identify, so show identify and set identify are both refused there.
    if (enclosure_->isSafte() || word != "identify") return false;
    std::string identify = identifyText();
    Shown(facts()).cell(label() + " Identify status = " + identify + "\n", "identify", identifyFact(identify));
    return true;
}

bool TempSensor::setWord(const std::string& word) {
    std::ostream& out = console().out();
    if (enclosure_->isSafte() || word.find("identify=") == std::string::npos)
        throwCode(CliError::TempSensorCommandSyntax);
    std::string value = identifyValue(word, CliError::TempSensorCommandSyntax);
    if (!identifySupported()) {
        out << "Temp Sensor Identify is not supported.\n\n";
        return false;
    }
    out << "Setting Temp Sensor Identify on " << label() << " to [" << value << "] ... ";
    out.flush();
    if (api_set_temp_sensor_identify(id_, value == "on" ? 1 : 0) != 0) throwLibraryError();
    out << "Done.\n\n";
    return true;
}

void TempSensor::help(const std::string& sub) {
    if (enclosure_->isSes()) console().help().helpTemp(sub);
    else console().help().helpTenorTemp(sub);
}

std::string TempSensor::statusText() {
    uint32_t status = 0;
    // A failed status read throws, which also stops printRow.
    if (api_get_temp_sensor_status(id_, &status) != 0) throwLibraryError();
    std::string text = textOrLast(kSensorStatuses, status);
    // SAFTE sensors and sensors that are not installed keep the plain status; on others a crossed
    // limit may replace it.
    if (enclosure_->isSafte() || status == kSensorNotInstalled) return text;
    uint32_t flags = 0;
    if (api_get_temp_sensor_flags(id_, &flags) != 0) throwLibraryError();
    // Every set flag overwrites text, so with OVER-WARNING and UNDER-WARNING both set, the status
    // reads UNDER-WARNING.
    for (const CodeText& limit : kLimitNames)
        if (flags & limit.code) text = limit.text;
    return text;
}

std::string TempSensor::temperatureText(const std::string& status, int32_t& celsius) {
    celsius = -1;
    // -1 means no reading both on a failed read and when the sensor itself reports -1, so a real
    // reading of -1C also shows "-".
    if (api_get_temp_sensor_value(id_, &celsius) != 0) celsius = -1;
    if (status == "NOT-INSTALLED" || celsius == -1) {
        celsius = -1;
        return "-";
    }
    char text[32];
    // Fahrenheit uses integer division: 34C gives 306/5 = 61, plus 32 = 93F, while 33C gives 297/5
    // = 59, plus 32 = 91F.
    std::snprintf(text, sizeof text, "%dC(%dF)", celsius, celsius * 9 / 5 + 32);
    return text;
}

std::string TempSensor::identifyText() {
    if (!identifySupported()) return "N/A";
    return onOff(api_get_temp_sensor_identify, id_, "-");
}

void TempSensor::printRow(bool header) {
    Shown row(facts());
    std::string status = statusText();
    int32_t celsius = -1;
    // SAFTE rows show only name and temperature, with the temperature as their only JSON fact.
    // Status is still read above, and that read can throw.
    if (enclosure_->isSafte()) {
        if (header) row.text("\nTempSensor       Temperature \n" + std::string(30, '-') + "\n");
        std::string temperature = temperatureText(status, celsius);
        row.cell(Console::padText(name_, 17) + Console::padText(temperature, 11) + "\n", "temperature_celsius",
                 celsius == -1 ? Json() : Json(celsius));
        return;
    }
    if (header) row.text("\nTempSensor    Status         Temperature     Identify \n" + std::string(56, '-') + "\n");
    std::string temperature = temperatureText(status, celsius);
    std::string identify = identifyText();
    row.text(Console::padText(name_, 14) + Console::padText(status, 15) + Console::padText(temperature, 16) +
             Console::padText(identify, 16) + "\n");
    // A temperature of -1 becomes a null fact, matching the "-" in the text row.
    row.fact("status", statusToken(status))
        .fact("status_text", status)
        .fact("temperature_celsius", celsius == -1 ? Json() : Json(celsius))
        .fact("identify", identifyFact(identify));
}
