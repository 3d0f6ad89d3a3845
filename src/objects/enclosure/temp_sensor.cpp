// A temperature sensor of an enclosure: its row (status with the limits it
// crossed, the reading in Celsius and Fahrenheit, identify), show identify
// and set identify.
#include <cstdio>
#include <ostream>

#include "console/console.h"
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
    runCommand(words,
                      {CliError::TempSensorCommandSyntax, CliError::NoSuchTempSensor, CliError::TempSensorCommandSyntax});
}

bool TempSensor::showWord(const std::string& word) {
    if (enclosure_->isSafte() || word != "identify") return false;
    console().out() << label() << " Identify status = " << identifyText() << "\n";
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
    if (api_get_temp_sensor_status(id_, &status) != 0) throwLibraryError();
    std::string text = textOrLast(kSensorStatuses, status);
    if (enclosure_->isSafte() || status == kSensorNotInstalled) return text;
    uint32_t flags = 0;
    if (api_get_temp_sensor_flags(id_, &flags) != 0) throwLibraryError();
    for (const CodeText& limit : kLimitNames)
        if (flags & limit.code) text = limit.text;
    return text;
}

std::string TempSensor::temperatureText(const std::string& status) {
    int32_t celsius = -1;
    if (api_get_temp_sensor_value(id_, &celsius) != 0) celsius = -1;
    if (status == "NOT-INSTALLED" || celsius == -1) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%dC(%dF)", celsius, celsius * 9 / 5 + 32);
    return text;
}

std::string TempSensor::identifyText() {
    if (!identifySupported()) return "N/A";
    return onOff(api_get_temp_sensor_identify, id_, "-");
}

void TempSensor::printRow(bool header) {
    std::ostream& out = console().out();
    std::string status = statusText();
    if (enclosure_->isSafte()) {
        if (header) out << "\nTempSensor       Temperature \n" << std::string(30, '-') << "\n";
        out << Console::padText(name_, 17) << Console::padText(temperatureText(status), 11) << "\n";
        return;
    }
    if (header) out << "\nTempSensor    Status         Temperature     Identify \n" << std::string(56, '-') << "\n";
    std::string temperature = temperatureText(status);
    out << Console::padText(name_, 14) << Console::padText(status, 15) << Console::padText(temperature, 16)
        << Console::padText(identifyText(), 16) << "\n";
}
