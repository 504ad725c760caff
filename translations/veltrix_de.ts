<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CoreTexts</name>
    <message>
        <source>Veltrix could not open your project. This file must be in use for another application.</source>
        <translation>Veltrix konnte Ihr Projekt nicht öffnen. Die Datei wird wahrscheinlich von einer anderen Anwendung verwendet.</translation>
    </message>
    <message>
        <source>You have selected an invalid Veltrix project. Veltrix cannot open this file.</source>
        <translation>Sie haben ein ungültiges Veltrix-Projekt ausgewählt. Veltrix kann diese Datei nicht öffnen.</translation>
    </message>
    <message>
        <source>Out of memory. Veltrix could not open your project.</source>
        <translation>Nicht genügend Arbeitsspeicher. Veltrix konnte Ihr Projekt nicht öffnen.</translation>
    </message>
    <message>
        <source>Veltrix could not open the messages&apos; text file. This file must be in use for another application.</source>
        <translation>Veltrix konnte die Textdatei mit den Meldungen nicht öffnen. Die Datei wird wahrscheinlich von einer anderen Anwendung verwendet.</translation>
    </message>
    <message>
        <source>Out of memory. Veltrix could not open the messages&apos; text file.</source>
        <translation>Nicht genügend Arbeitsspeicher. Veltrix konnte die Textdatei mit den Meldungen nicht öffnen.</translation>
    </message>
    <message>
        <source>You need to select an output directory to build the setup packages.</source>
        <translation>Wählen Sie ein Ausgabeverzeichnis, um die Setup-Pakete zu erstellen.</translation>
    </message>
    <message>
        <source>You need to include at least one Windows CE package in your project to generate the setup packages.</source>
        <translation>Nehmen Sie mindestens ein Windows-CE-Paket in Ihr Projekt auf, um die Setup-Pakete zu erstellen.</translation>
    </message>
    <message>
        <source>Veltrix could not save your setup package, please try to build your project again.</source>
        <translation>Veltrix konnte Ihr Setup-Paket nicht speichern. Bitte erstellen Sie Ihr Projekt erneut.</translation>
    </message>
    <message>
        <source>Veltrix could not open the setup package, please try to build your project again.</source>
        <translation>Veltrix konnte das Setup-Paket nicht öffnen. Bitte erstellen Sie Ihr Projekt erneut.</translation>
    </message>
    <message>
        <source>Veltrix could not compress the setup strings, please try to build your project again.</source>
        <translation>Veltrix konnte die Setup-Texte nicht komprimieren. Bitte erstellen Sie Ihr Projekt erneut.</translation>
    </message>
    <message>
        <source>Norvane Zip internal compression error, please report this error to Veltrix technical support.</source>
        <translation>Interner Komprimierungsfehler von Norvane Zip. Bitte melden Sie diesen Fehler dem technischen Support von Veltrix.</translation>
    </message>
    <message>
        <source>Veltrix could not open your packages to compress them, please reboot your computer and try to build your project again.</source>
        <translation>Veltrix konnte Ihre Pakete zum Komprimieren nicht öffnen. Bitte starten Sie den Computer neu und erstellen Sie Ihr Projekt erneut.</translation>
    </message>
    <message>
        <source>Veltrix could not save your setup package: its file name is made from the software name, which holds a character that file names cannot hold. Please change the software name.</source>
        <translation>Veltrix konnte Ihr Setup-Paket nicht speichern: Sein Dateiname wird aus dem Softwarenamen gebildet, und dieser enthält ein Zeichen, das in Dateinamen nicht vorkommen darf. Bitte ändern Sie den Softwarenamen.</translation>
    </message>
    <message>
        <source>Checking included packages...</source>
        <translation>Aufgenommene Pakete werden geprüft...</translation>
    </message>
    <message>
        <source>Updating packages&apos; information</source>
        <translation>Paketinformationen werden aktualisiert</translation>
    </message>
    <message>
        <source>Saving Setup information</source>
        <translation>Setup-Informationen werden gespeichert</translation>
    </message>
    <message>
        <source>Saving Setup messages and dialogs</source>
        <translation>Setup-Meldungen und -Dialoge werden gespeichert</translation>
    </message>
    <message>
        <source>Compressing packages</source>
        <translation>Pakete werden komprimiert</translation>
    </message>
    <message>
        <source>Closing setup package</source>
        <translation>Setup-Paket wird abgeschlossen</translation>
    </message>
    <message>
        <source>Building %1 setup package (%2 of %3)...</source>
        <translation>Setup-Paket für %1 wird erstellt (%2 von %3)...</translation>
    </message>
    <message>
        <source>Buttons</source>
        <translation>Schaltflächen</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Installieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Meldungen</translation>
    </message>
    <message>
        <source>No Selected Components</source>
        <translation>Keine Komponenten ausgewählt</translation>
    </message>
    <message>
        <source>Cancel Installation</source>
        <translation>Installation abbrechen</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>Nicht installiert</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>No Free Space</source>
        <translation>Kein freier Speicherplatz</translation>
    </message>
    <message>
        <source>Install Error</source>
        <translation>Installationsfehler</translation>
    </message>
    <message>
        <source>Compress Error</source>
        <translation>Komprimierungsfehler</translation>
    </message>
    <message>
        <source>MS Installer Error</source>
        <translation>Fehler des MS-Installationsprogramms</translation>
    </message>
    <message>
        <source>Welcome dialog</source>
        <translation>Willkommensdialog</translation>
    </message>
    <message>
        <source>End-user license agreement dialog</source>
        <translation>Dialog „Endbenutzer-Lizenzvertrag“</translation>
    </message>
    <message>
        <source>Software components dialog</source>
        <translation>Dialog „Softwarekomponenten“</translation>
    </message>
    <message>
        <source>Install location dialog</source>
        <translation>Dialog „Installationsort“</translation>
    </message>
    <message>
        <source>Destination directory dialog</source>
        <translation>Dialog „Zielverzeichnis“</translation>
    </message>
    <message>
        <source>Ready to install dialog</source>
        <translation>Dialog „Bereit zur Installation“</translation>
    </message>
    <message>
        <source>Installing dialog</source>
        <translation>Dialog „Installation läuft“</translation>
    </message>
    <message>
        <source>The build was stopped.</source>
        <translation>Die Erstellung wurde angehalten.</translation>
    </message>
    <message>
        <source>%1 SETUP PACKAGES INFORMATION</source>
        <translation>INFORMATIONEN ZU DEN SETUP-PAKETEN VON %1</translation>
    </message>
    <message>
        <source>%1 PACKAGE&apos;S INFORMATION:</source>
        <translation>INFORMATIONEN ZUM %1-PAKET:</translation>
    </message>
    <message>
        <source>Final setup package path: %1</source>
        <translation>Pfad des fertigen Setup-Pakets: %1</translation>
    </message>
    <message>
        <source>Number of Windows CE packages: %1</source>
        <translation>Anzahl der Windows-CE-Pakete: %1</translation>
    </message>
    <message>
        <source>Uncompressed Windows CE packages&apos; size: %1 bytes</source>
        <translation>Größe der unkomprimierten Windows-CE-Pakete: %1 Bytes</translation>
    </message>
    <message>
        <source>Final setup package size: %1 bytes</source>
        <translation>Größe des fertigen Setup-Pakets: %1 Bytes</translation>
    </message>
    <message>
        <source>Compression rate: %1%</source>
        <translation>Komprimierungsrate: %1 %</translation>
    </message>
    <message>
        <source>The packages were built successfully.</source>
        <translation>Die Pakete wurden erfolgreich erstellt.</translation>
    </message>
    <message>
        <source>ERROR: %1</source>
        <translation>FEHLER: %1</translation>
    </message>
    <message>
        <source>An error occorred during the last build, the packages were not built successfully.</source>
        <translation>Bei der letzten Erstellung ist ein Fehler aufgetreten, die Pakete wurden nicht erfolgreich erstellt.</translation>
    </message>
    <message>
        <source>The build was stopped. The %1 setup package was not written; the setup packages built before it are complete.</source>
        <translation>Die Erstellung wurde angehalten. Das Setup-Paket für %1 wurde nicht geschrieben; die zuvor erstellten Setup-Pakete sind vollständig.</translation>
    </message>
    <message>
        <source>The build was stopped. The %1 setup package was not written.</source>
        <translation>Die Erstellung wurde angehalten. Das Setup-Paket für %1 wurde nicht geschrieben.</translation>
    </message>
    <message>
        <source>STOPPED: The build was stopped. The %1 setup package was not written; the setup packages built before it are complete.</source>
        <translation>ANGEHALTEN: Die Erstellung wurde angehalten. Das Setup-Paket für %1 wurde nicht geschrieben; die zuvor erstellten Setup-Pakete sind vollständig.</translation>
    </message>
    <message>
        <source>STOPPED: The build was stopped. The %1 setup package was not written.</source>
        <translation>ANGEHALTEN: Die Erstellung wurde angehalten. Das Setup-Paket für %1 wurde nicht geschrieben.</translation>
    </message>
    <message>
        <source>The build was stopped, the packages were not all built.</source>
        <translation>Die Erstellung wurde angehalten, nicht alle Pakete wurden erstellt.</translation>
    </message>
    <message>
        <source>The output folder &quot;%1&quot; was removed during the build</source>
        <translation>Der Ausgabeordner „%1“ wurde während der Erstellung entfernt</translation>
    </message>
    <message>
        <source>Cannot create the folder &quot;%1&quot;: %2</source>
        <translation>Der Ordner „%1“ kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot; for writing: %2</source>
        <translation>„%1“ kann nicht zum Schreiben geöffnet werden: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; would pass 4 GiB, which its offsets cannot describe</source>
        <translation>„%1“ würde 4 GiB überschreiten, was seine Offsets nicht beschreiben können</translation>
    </message>
    <message>
        <source>Cannot compress the installation folder</source>
        <translation>Der Installationsordner kann nicht komprimiert werden</translation>
    </message>
    <message>
        <source>Cannot compress the component name &quot;%1&quot;</source>
        <translation>Der Komponentenname „%1“ kann nicht komprimiert werden</translation>
    </message>
    <message>
        <source>Cannot compress the setup text at position %1</source>
        <translation>Der Setup-Text an Position %1 kann nicht komprimiert werden</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was removed during the build</source>
        <translation>„%1“ wurde während der Erstellung entfernt</translation>
    </message>
    <message>
        <source>&quot;%1&quot; grew from %2 to %3 bytes during the build</source>
        <translation>„%1“ ist während der Erstellung von %2 auf %3 Bytes gewachsen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; shrank from %2 to %3 bytes during the build</source>
        <translation>„%1“ ist während der Erstellung von %2 auf %3 Bytes geschrumpft</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was changed during the build</source>
        <translation>„%1“ wurde während der Erstellung geändert</translation>
    </message>
    <message>
        <source>Cannot copy the compressed &quot;%1&quot; from &quot;%2&quot; to &quot;%3&quot;</source>
        <translation>Das komprimierte „%1“ kann nicht von „%2“ nach „%3“ kopiert werden</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the package file cannot be read or changed while it was read</source>
        <translation>„%1“: Die Paketdatei kann nicht gelesen werden oder wurde beim Lesen geändert</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: a block could not be compressed or written</source>
        <translation>„%1“: Ein Block konnte nicht komprimiert oder geschrieben werden</translation>
    </message>
    <message>
        <source>The software name holds &quot;/&quot;, which a file name cannot hold.</source>
        <translation>Der Softwarename enthält „/“, was in einem Dateinamen nicht vorkommen darf.</translation>
    </message>
    <message>
        <source>The software name holds a zero character, which a file name cannot hold.</source>
        <translation>Der Softwarename enthält ein Nullzeichen, das in einem Dateinamen nicht vorkommen darf.</translation>
    </message>
    <message>
        <source>Cannot write the device runtime %1 for &quot;%2&quot;</source>
        <translation>Die Geräte-Laufzeit %1 für „%2“ kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Cannot write the device runtime %1 for &quot;%2&quot;: %3</source>
        <translation>Die Geräte-Laufzeit %1 für „%2“ kann nicht geschrieben werden: %3</translation>
    </message>
    <message>
        <source>Cannot reach &quot;%1&quot;: %2</source>
        <translation>„%1“ ist nicht erreichbar: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a regular file</source>
        <translation>„%1“ ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Cannot create a file beside &quot;%1&quot;: %2</source>
        <translation>Neben „%1“ kann keine Datei angelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot keep the old content of &quot;%1&quot;: %2</source>
        <translation>Der alte Inhalt von „%1“ kann nicht bewahrt werden: %2</translation>
    </message>
    <message>
        <source>Cannot rewrite &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht neu geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>TDevicePreview</name>
    <message>
        <source>Add the Windows CE packages of your software before you preview your setup package on the device.</source>
        <translation>Fügen Sie die Windows-CE-Pakete Ihrer Software hinzu, bevor Sie Ihr Setup-Paket in der Gerätevorschau ansehen.</translation>
    </message>
    <message>
        <source>Veltrix could not make a temporary folder for the preview.</source>
        <translation>Veltrix konnte keinen temporären Ordner für die Vorschau anlegen.</translation>
    </message>
    <message>
        <source>Building the setup package to preview...</source>
        <translation>Setup-Paket für die Vorschau wird erstellt...</translation>
    </message>
    <message>
        <source>Veltrix could not start the device emulator (veltrix-device).</source>
        <translation>Veltrix konnte den Geräteemulator (veltrix-device) nicht starten.</translation>
    </message>
    <message>
        <source>Preview the setup package of the processor:</source>
        <translation>Vorschau des Setup-Pakets für den Prozessor:</translation>
    </message>
</context>
<context>
    <name>vx::InformationRules</name>
    <message>
        <source>You need to type the software name field to continue.</source>
        <translation>Füllen Sie das Feld „Softwarename“ aus, um fortzufahren.</translation>
    </message>
    <message>
        <source>You cannot include the %SoftwareName% variable in the software name field.</source>
        <translation>Das Feld „Softwarename“ darf die Variable %SoftwareName% nicht enthalten.</translation>
    </message>
    <message>
        <source>You cannot include the %CompanyName% variable in the software name field.</source>
        <translation>Das Feld „Softwarename“ darf die Variable %CompanyName% nicht enthalten.</translation>
    </message>
    <message>
        <source>You need to type the company name field to continue.</source>
        <translation>Füllen Sie das Feld „Firmenname“ aus, um fortzufahren.</translation>
    </message>
    <message>
        <source>You cannot include the %SoftwareName% variable in the company name field.</source>
        <translation>Das Feld „Firmenname“ darf die Variable %SoftwareName% nicht enthalten.</translation>
    </message>
    <message>
        <source>You cannot include the %CompanyName% variable in the company name field.</source>
        <translation>Das Feld „Firmenname“ darf die Variable %CompanyName% nicht enthalten.</translation>
    </message>
    <message>
        <source>You need to type the custom directory field to continue.</source>
        <translation>Füllen Sie das Feld „Eigenes Verzeichnis“ aus, um fortzufahren.</translation>
    </message>
    <message>
        <source>Compatible with all Windows CE devices. It is a good choice for H/PC&apos;s.
366 x 226 pixels</source>
        <translation>Kompatibel mit allen Windows-CE-Geräten. Eine gute Wahl für H/PCs.
366 x 226 Pixel</translation>
    </message>
    <message>
        <source>Compatible with all Windows CE devices. It is a good choice for Palm-size PC&apos;s.
216 x 240 pixels</source>
        <translation>Kompatibel mit allen Windows-CE-Geräten. Eine gute Wahl für Palm-size PCs.
216 x 240 Pixel</translation>
    </message>
    <message>
        <source>Compatible only with Pocket PC&apos;s. It does not support SH4 processor.</source>
        <translation>Nur mit Pocket PCs kompatibel. Der Prozessor SH4 wird nicht unterstützt.</translation>
    </message>
</context>
<context>
    <name>vx::MessagesFileCommands</name>
    <message>
        <source>Text File (*.txt)</source>
        <translation>Textdatei (*.txt)</translation>
    </message>
    <message>
        <source>Export Messages and Dialogs</source>
        <translation>Meldungen und Dialoge exportieren</translation>
    </message>
    <message>
        <source>Exporting project messages...</source>
        <translation>Projektmeldungen werden exportiert...</translation>
    </message>
    <message>
        <source>Veltrix could not export your project&apos;s messages, please try to save it with another file name.</source>
        <translation>Veltrix konnte die Meldungen Ihres Projekts nicht exportieren. Bitte speichern Sie sie unter einem anderen Dateinamen.</translation>
    </message>
    <message>
        <source>Import Messages and Dialogs</source>
        <translation>Meldungen und Dialoge importieren</translation>
    </message>
    <message>
        <source>Importing messages...</source>
        <translation>Meldungen werden importiert...</translation>
    </message>
</context>
<context>
    <name>vx::ProcessorList</name>
    <message>
        <source>All Processors</source>
        <translation>Alle Prozessoren</translation>
    </message>
</context>
<context>
    <name>vx::TAboutVXForm</name>
    <message>
        <source>About Veltrix</source>
        <translation>Über Veltrix</translation>
    </message>
    <message>
        <source>Veltrix 1.1.0.3</source>
        <translation>Veltrix 1.1.0.3</translation>
    </message>
    <message>
        <source>Copyright © Orlin. All rights reserved.</source>
        <translation>Copyright © Orlin. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>Veltrix is the most powerful Windows CE setup authoring tool for over-the-air downloading. It generates setup packages that run directly on device without desktop PC. It supports all released Windows CE devices!</source>
        <translation>Veltrix ist das leistungsfähigste Werkzeug zum Erstellen von Windows-CE-Setups für den Download über Funk. Es erzeugt Setup-Pakete, die ohne Desktop-PC direkt auf dem Gerät laufen, und unterstützt alle erschienenen Windows-CE-Geräte!</translation>
    </message>
    <message>
        <source>Visit our web site to get the latest version:</source>
        <translation>Die neueste Version finden Sie auf unserer Website:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>vx::TBuildInfoPage</name>
    <message>
        <source>Select Output Directory</source>
        <translation>Ausgabeverzeichnis wählen</translation>
    </message>
    <message>
        <source>Generate setup packages for Windows Mobile 2003
(Pocket PC 2003, WinCE .NET)</source>
        <translation>Setup-Pakete für Windows Mobile 2003 erzeugen
(Pocket PC 2003, WinCE .NET)</translation>
    </message>
    <message>
        <source>Allow Veltrix to create links in dialog messages</source>
        <translation>Veltrix darf in Dialogtexten Links erzeugen</translation>
    </message>
    <message>
        <source>Generate setup package as an AutoRun</source>
        <translation>Setup-Paket als AutoRun erzeugen</translation>
    </message>
    <message>
        <source>Full Screen (Pocket PC)</source>
        <translation>Vollbild (Pocket PC)</translation>
    </message>
    <message>
        <source>Horizontal Screen</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Vertical Screen</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Build Information</source>
        <translation>Erstellungsinformationen</translation>
    </message>
    <message>
        <source>Now you are going to configure the creation of your setup packages.</source>
        <translation>Legen Sie nun fest, wie Ihre Setup-Pakete erstellt werden.</translation>
    </message>
    <message>
        <source>Output Directory</source>
        <translation>Ausgabeverzeichnis</translation>
    </message>
    <message>
        <source>Screen Size</source>
        <translation>Bildschirmgröße</translation>
    </message>
    <message>
        <source>Select the directory that will contain the generated setup packages.</source>
        <translation>Wählen Sie das Verzeichnis, in das die erzeugten Setup-Pakete geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>vx::TBuildSetupPage</name>
    <message>
        <source>Building Setup...</source>
        <translation>Setup wird erstellt...</translation>
    </message>
    <message>
        <source>Please wait while Veltrix generates your setup packages in the output directory...</source>
        <translation>Bitte warten Sie, während Veltrix Ihre Setup-Pakete im Ausgabeverzeichnis erzeugt...</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Stop the build (Esc)</source>
        <translation>Die Erstellung anhalten (Esc)</translation>
    </message>
</context>
<context>
    <name>vx::TDialogEditorForm</name>
    <message>
        <source>Control&apos;s Caption Editor</source>
        <translation>Beschriftungseditor des Steuerelements</translation>
    </message>
    <message>
        <source>Default Caption</source>
        <translation>Standardbeschriftung</translation>
    </message>
    <message>
        <source>Current Caption</source>
        <translation>Aktuelle Beschriftung</translation>
    </message>
    <message>
        <source>Import Caption</source>
        <translation>Beschriftung importieren</translation>
    </message>
    <message>
        <source>Copy Default Caption</source>
        <translation>Standardbeschriftung übernehmen</translation>
    </message>
    <message>
        <source>Variables</source>
        <translation>Variablen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Dialog Editor Toolbar</source>
        <translation>Symbolleiste des Dialogeditors</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schriftart</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Schriftfarbe</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Fett</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Kursiv</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Unterstrichen</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Linksbündig</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechtsbündig</translation>
    </message>
    <message>
        <source>Bullets</source>
        <translation>Aufzählungszeichen</translation>
    </message>
    <message>
        <source>Other &amp;Colors...</source>
        <translation>&amp;Weitere Farben...</translation>
    </message>
    <message>
        <source>All Supported Files (*.rtf *.txt);;RichText Files (*.rtf);;Text Files (*.txt)</source>
        <translation>Alle unterstützten Dateien (*.rtf *.txt);;RTF-Dateien (*.rtf);;Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>Text Files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>This file is too large to be a caption. Veltrix imports captions of up to 64 MB.</source>
        <translation>Diese Datei ist für eine Beschriftung zu groß. Veltrix importiert Beschriftungen bis 64 MB.</translation>
    </message>
    <message>
        <source>Veltrix could not open this file. It must be in use for another application.</source>
        <translation>Veltrix konnte diese Datei nicht öffnen. Sie wird wahrscheinlich von einer anderen Anwendung verwendet.</translation>
    </message>
    <message>
        <source>This file is not a text file. Veltrix cannot import it as a caption.</source>
        <translation>Diese Datei ist keine Textdatei. Veltrix kann sie nicht als Beschriftung importieren.</translation>
    </message>
    <message>
        <source>Veltrix cannot import this caption: it is not a regular file but a folder, a pipe or a device.</source>
        <translation>Veltrix kann diese Beschriftung nicht importieren: Es ist keine gewöhnliche Datei, sondern ein Ordner, eine Pipe oder ein Gerät.</translation>
    </message>
</context>
<context>
    <name>vx::TDialogEditorPage</name>
    <message>
        <source>Click it to edit the caption of this control.</source>
        <translation>Klicken Sie hier, um die Beschriftung dieses Steuerelements zu bearbeiten.</translation>
    </message>
    <message>
        <source>Dialog&apos;s Editor</source>
        <translation>Dialogeditor</translation>
    </message>
    <message>
        <source>To edit the caption of a control just click the control you want to edit.</source>
        <translation>Um die Beschriftung eines Steuerelements zu bearbeiten, klicken Sie einfach auf das Steuerelement.</translation>
    </message>
    <message>
        <source>Close Editor</source>
        <translation>Editor schließen</translation>
    </message>
    <message>
        <source>Click it to edit the license agreement.</source>
        <translation>Klicken Sie hier, um den Lizenzvertrag zu bearbeiten.</translation>
    </message>
    <message>
        <source>Device screen</source>
        <translation>Gerätebildschirm</translation>
    </message>
    <message>
        <source>Use the arrow keys to choose a text of the dialog and Enter to edit it.</source>
        <translation>Wählen Sie mit den Pfeiltasten einen Text des Dialogs und bearbeiten Sie ihn mit der Eingabetaste.</translation>
    </message>
    <message>
        <source>License agreement</source>
        <translation>Lizenzvertrag</translation>
    </message>
    <message>
        <source>Dialog preview</source>
        <translation>Dialogvorschau</translation>
    </message>
</context>
<context>
    <name>vx::TFilesNotFoundErrorForm</name>
    <message>
        <source>Files not found</source>
        <translation>Dateien nicht gefunden</translation>
    </message>
    <message>
        <source>You have included in your project files that do not exist any more. Veltrix cannot continue building your project.</source>
        <translation>Ihr Projekt enthält Dateien, die nicht mehr vorhanden sind. Veltrix kann die Erstellung Ihres Projekts nicht fortsetzen.</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>vx::TFloatingVariables</name>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Variables</source>
        <translation>Variablen</translation>
    </message>
</context>
<context>
    <name>vx::TIconErrorForm</name>
    <message>
        <source>Incompatible Icon</source>
        <translation>Inkompatibles Symbol</translation>
    </message>
    <message>
        <source>You have selected an incompatible icon file. Veltrix only supports multiple resolution icons with the following resolutions:</source>
        <translation>Sie haben eine inkompatible Symboldatei ausgewählt. Veltrix unterstützt nur Symbole mit mehreren Auflösungen, und zwar mit diesen:</translation>
    </message>
    <message>
        <source>32x32 pixels, 16 colors</source>
        <translation>32x32 Pixel, 16 Farben</translation>
    </message>
    <message>
        <source>16x16 pixels, 16 colors</source>
        <translation>16x16 Pixel, 16 Farben</translation>
    </message>
    <message>
        <source>To create your own multiple resolution icon, we recommend you to use Visual Studio .NET or Axialis IconWorkshop. Click the following links to go to their web site.</source>
        <translation>Um ein eigenes Symbol mit mehreren Auflösungen zu erstellen, empfehlen wir Visual Studio .NET oder Axialis IconWorkshop. Über die folgenden Links gelangen Sie zu deren Websites.</translation>
    </message>
    <message>
        <source>Visual Studio .NET web site</source>
        <translation>Website von Visual Studio .NET</translation>
    </message>
    <message>
        <source>Axialis IconWorksop web site</source>
        <translation>Website von Axialis IconWorkshop</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>vx::TInvalidPackageErrorForm</name>
    <message>
        <source>Invalid Windows CE package</source>
        <translation>Ungültiges Windows-CE-Paket</translation>
    </message>
    <message>
        <source>You have selected an invalid Windows CE setup package. You need to select a cab file generated by Norvane, or Microsoft Cab Wizard or another Windows CE Setup authoring tool.</source>
        <translation>Sie haben ein ungültiges Windows-CE-Setup-Paket ausgewählt. Wählen Sie eine CAB-Datei, die mit Norvane, dem Microsoft Cab Wizard oder einem anderen Werkzeug zum Erstellen von Windows-CE-Setups erzeugt wurde.</translation>
    </message>
    <message>
        <source>If you want to know more about how to create your own Windows CE setup packages, go to Norvane web site clicking the following link.</source>
        <translation>Wenn Sie mehr darüber erfahren möchten, wie Sie eigene Windows-CE-Setup-Pakete erstellen, besuchen Sie über den folgenden Link die Website von Norvane.</translation>
    </message>
    <message>
        <source>Norvane web site</source>
        <translation>Website von Norvane</translation>
    </message>
    <message>
        <source>Veltrix cannot determine a processor for this package. Please select a supported processor to continue.</source>
        <translation>Veltrix kann für dieses Paket keinen Prozessor ermitteln. Bitte wählen Sie einen unterstützten Prozessor, um fortzufahren.</translation>
    </message>
    <message>
        <source>Do you want to include this invalid file in your Veltrix project?</source>
        <translation>Möchten Sie diese ungültige Datei in Ihr Veltrix-Projekt aufnehmen?</translation>
    </message>
</context>
<context>
    <name>vx::TMainInfoPage</name>
    <message>
        <source>Variables</source>
        <translation>Variablen</translation>
    </message>
    <message>
        <source>Select Icon</source>
        <translation>Symbol wählen</translation>
    </message>
    <message>
        <source>Use custom directory as default install location</source>
        <translation>Eigenes Verzeichnis als Standard-Installationsort verwenden</translation>
    </message>
    <message>
        <source>Main Information</source>
        <translation>Hauptinformationen</translation>
    </message>
    <message>
        <source>Welcome to Veltrix! Type all the following fields with your own information. Click Next to go to the next step.</source>
        <translation>Willkommen bei Veltrix! Füllen Sie die folgenden Felder mit Ihren eigenen Angaben aus. Klicken Sie auf „Weiter“, um zum nächsten Schritt zu gelangen.</translation>
    </message>
    <message>
        <source>Software Information</source>
        <translation>Softwareinformationen</translation>
    </message>
    <message>
        <source>Software Name</source>
        <translation>Softwarename</translation>
    </message>
    <message>
        <source>Company Name</source>
        <translation>Firmenname</translation>
    </message>
    <message>
        <source>Custom Directory</source>
        <translation>Eigenes Verzeichnis</translation>
    </message>
    <message>
        <source>Setup Icon</source>
        <translation>Setup-Symbol</translation>
    </message>
    <message>
        <source>Icon Files (*.ico)</source>
        <translation>Symboldateien (*.ico)</translation>
    </message>
</context>
<context>
    <name>vx::TNavigationBar</name>
    <message>
        <source>Opens the group of pages</source>
        <translation>Öffnet die Gruppe von Seiten</translation>
    </message>
    <message>
        <source>Current page</source>
        <translation>Aktuelle Seite</translation>
    </message>
</context>
<context>
    <name>vx::TOpenPictureForm</name>
    <message>
        <source>No preview</source>
        <translation>Keine Vorschau</translation>
    </message>
</context>
<context>
    <name>vx::TPackageErrorForm</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>Processor:</source>
        <translation>Prozessor:</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Dateiname:</translation>
    </message>
</context>
<context>
    <name>vx::TPackagesEditorForm</name>
    <message>
        <source>File Path</source>
        <translation>Dateipfad</translation>
    </message>
    <message>
        <source>Component&apos;s Name</source>
        <translation>Name der Komponente</translation>
    </message>
    <message>
        <source>Get default component name</source>
        <translation>Standardnamen der Komponente übernehmen</translation>
    </message>
    <message>
        <source>Always use the default installation directory for this package</source>
        <translation>Immer das Standard-Installationsverzeichnis verwenden</translation>
    </message>
    <message>
        <source>Package&apos;s Processor</source>
        <translation>Prozessor des Pakets</translation>
    </message>
    <message>
        <source>Processor</source>
        <translation>Prozessor</translation>
    </message>
    <message>
        <source>Get default processor</source>
        <translation>Standardprozessor übernehmen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Packages&apos; Properties</source>
        <translation>Eigenschaften der Pakete</translation>
    </message>
    <message>
        <source>Package&apos;s Properties</source>
        <translation>Eigenschaften des Pakets</translation>
    </message>
    <message>
        <source>Packages&apos; Processor</source>
        <translation>Prozessor der Pakete</translation>
    </message>
    <message>
        <source>Package&apos;s Information</source>
        <translation>Informationen zum Paket</translation>
    </message>
    <message>
        <source>Allow Veltrix determines the packages&apos; processor</source>
        <translation>Veltrix darf den Prozessor der Pakete ermitteln</translation>
    </message>
    <message>
        <source>Allow Veltrix determines the package&apos;s processor</source>
        <translation>Veltrix darf den Prozessor des Pakets ermitteln</translation>
    </message>
    <message>
        <source>You need to type the component&apos;s name field to continue.</source>
        <translation>Füllen Sie das Feld „Name der Komponente“ aus, um fortzufahren.</translation>
    </message>
</context>
<context>
    <name>vx::TPackagesPage</name>
    <message>
        <source>Windows CE Packages</source>
        <translation>Windows-CE-Pakete</translation>
    </message>
    <message>
        <source>Now you are going to include your Windows CE setup packages in your project. Mark the packages that you want Veltrix to install by default.</source>
        <translation>Nehmen Sie nun Ihre Windows-CE-Setup-Pakete in Ihr Projekt auf. Markieren Sie die Pakete, die Veltrix standardmäßig installieren soll.</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Component&apos;s Name</source>
        <translation>Name der Komponente</translation>
    </message>
    <message>
        <source>Processor</source>
        <translation>Prozessor</translation>
    </message>
    <message>
        <source>Source Path</source>
        <translation>Quellpfad</translation>
    </message>
    <message>
        <source>Edit Packages</source>
        <translation>Pakete bearbeiten</translation>
    </message>
    <message>
        <source>Add Package...</source>
        <translation>Paket hinzufügen...</translation>
    </message>
    <message>
        <source>Remove Package</source>
        <translation>Paket entfernen</translation>
    </message>
    <message>
        <source>Edit Package&apos;s Properties</source>
        <translation>Eigenschaften des Pakets bearbeiten</translation>
    </message>
    <message>
        <source>Listing Windows CE packages...</source>
        <translation>Windows-CE-Pakete werden aufgelistet...</translation>
    </message>
    <message>
        <source>Add Windows CE Packages</source>
        <translation>Windows-CE-Pakete hinzufügen</translation>
    </message>
    <message>
        <source>Windows CE Packages (*.cab)</source>
        <translation>Windows-CE-Pakete (*.cab)</translation>
    </message>
    <message>
        <source>Adding Windows CE packages...</source>
        <translation>Windows-CE-Pakete werden hinzugefügt...</translation>
    </message>
    <message>
        <source>Out of memory. Veltrix cannot include all selected files.</source>
        <translation>Nicht genügend Arbeitsspeicher. Veltrix kann nicht alle ausgewählten Dateien aufnehmen.</translation>
    </message>
    <message>
        <source>Removing Windows CE packages...</source>
        <translation>Windows-CE-Pakete werden entfernt...</translation>
    </message>
</context>
<context>
    <name>vx::TProcessorErrorForm</name>
    <message>
        <source>Processor not supported</source>
        <translation>Prozessor nicht unterstützt</translation>
    </message>
    <message>
        <source>You have selected a Windows CE package for a processor that is not supported by Veltrix. Please select one supported processor to continue.</source>
        <translation>Sie haben ein Windows-CE-Paket für einen Prozessor ausgewählt, den Veltrix nicht unterstützt. Bitte wählen Sie einen unterstützten Prozessor, um fortzufahren.</translation>
    </message>
    <message>
        <source>Do you want to include this file in your Veltrix project?</source>
        <translation>Möchten Sie diese Datei in Ihr Veltrix-Projekt aufnehmen?</translation>
    </message>
</context>
<context>
    <name>vx::TSelectFolderForm</name>
    <message>
        <source>Create Directort</source>
        <translation>Verzeichnis anlegen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Selecting a Folder</source>
        <translation>Ordner auswählen</translation>
    </message>
    <message>
        <source>Veltrix cannot create the typed directory path.</source>
        <translation>Veltrix kann den eingegebenen Verzeichnispfad nicht anlegen.</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
</context>
<context>
    <name>vx::TSetupDialogsPage</name>
    <message>
        <source>Setup Dialogs</source>
        <translation>Setup-Dialoge</translation>
    </message>
    <message>
        <source>Now you are going to customize the setup dialogs. Mark the dialogs that you want to include in your setup package. Click Edit Dialog to edit the control&apos;s captions.</source>
        <translation>Passen Sie nun die Setup-Dialoge an. Markieren Sie die Dialoge, die Ihr Setup-Paket enthalten soll. Klicken Sie auf „Dialog bearbeiten“, um die Beschriftungen der Steuerelemente zu ändern.</translation>
    </message>
    <message>
        <source>Edit Dialog</source>
        <translation>Dialog bearbeiten</translation>
    </message>
    <message>
        <source>Preview on &amp;Device</source>
        <translation>&amp;Vorschau auf dem Gerät</translation>
    </message>
</context>
<context>
    <name>vx::TSetupInfoPage</name>
    <message>
        <source>Setup Information</source>
        <translation>Setup-Informationen</translation>
    </message>
    <message>
        <source>The following list shows information about the last build.</source>
        <translation>Die folgende Liste zeigt Informationen zur letzten Erstellung.</translation>
    </message>
    <message>
        <source>Build report</source>
        <translation>Erstellungsbericht</translation>
    </message>
</context>
<context>
    <name>vx::TSetupMessagesPage</name>
    <message>
        <source>Setup Messages</source>
        <translation>Setup-Meldungen</translation>
    </message>
    <message>
        <source>Now you are going to customize the setup messages. Veltrix allows you change the setup messages as you need working with Unicode texts.</source>
        <translation>Passen Sie nun die Setup-Meldungen an. Mit Veltrix können Sie die Setup-Meldungen als Unicode-Texte nach Bedarf ändern.</translation>
    </message>
    <message>
        <source>Default Message</source>
        <translation>Standardmeldung</translation>
    </message>
    <message>
        <source>Current Message</source>
        <translation>Aktuelle Meldung</translation>
    </message>
    <message>
        <source>Copy Default Message</source>
        <translation>Standardmeldung übernehmen</translation>
    </message>
    <message>
        <source>Variables</source>
        <translation>Variablen</translation>
    </message>
</context>
<context>
    <name>vx::TVeltrixMainForm</name>
    <message>
        <source>Building Setup...</source>
        <translation>Setup wird erstellt...</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Ansi text file with Messages and Dialogs...</source>
        <translation>&amp;ANSI-Textdatei mit Meldungen und Dialogen...</translation>
    </message>
    <message>
        <source>&amp;Unicode text file with Messages and Dialogs...</source>
        <translation>&amp;Unicode-Textdatei mit Meldungen und Dialogen...</translation>
    </message>
    <message>
        <source>&amp;Messages and Dialogs from text file...</source>
        <translation>&amp;Meldungen und Dialoge aus Textdatei...</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Project Manager</source>
        <translation>&amp;Projektmanager</translation>
    </message>
    <message>
        <source>&amp;Main Toolbar</source>
        <translation>&amp;Hauptsymbolleiste</translation>
    </message>
    <message>
        <source>&amp;Windows CE Packages Toolbar</source>
        <translation>&amp;Windows-CE-Paket-Symbolleiste</translation>
    </message>
    <message>
        <source>&amp;Main Information</source>
        <translation>&amp;Hauptinformationen</translation>
    </message>
    <message>
        <source>Setup &amp;Dialogs</source>
        <translation>Setup-&amp;Dialoge</translation>
    </message>
    <message>
        <source>Windows CE &amp;Packages</source>
        <translation>Windows-CE-&amp;Pakete</translation>
    </message>
    <message>
        <source>&amp;Add Package...</source>
        <translation>Paket &amp;hinzufügen...</translation>
    </message>
    <message>
        <source>&amp;Remove Packages</source>
        <translation>Pakete &amp;entfernen</translation>
    </message>
    <message>
        <source>Edit Packages&apos; Properties</source>
        <translation>Paketeigenschaften &amp;bearbeiten</translation>
    </message>
    <message>
        <source>B&amp;uild Information</source>
        <translation>Erstellungs&amp;informationen</translation>
    </message>
    <message>
        <source>&amp;Build Setup</source>
        <translation>Setup &amp;erstellen</translation>
    </message>
    <message>
        <source>Setup &amp;Information</source>
        <translation>Setup-In&amp;formationen</translation>
    </message>
    <message>
        <source>&amp;Preview on Device...</source>
        <translation>&amp;Vorschau auf dem Gerät...</translation>
    </message>
    <message>
        <source>Veltrix &amp;Tutorial...</source>
        <translation>Veltrix-&amp;Tutorial...</translation>
    </message>
    <message>
        <source>&amp;About Veltrix...</source>
        <translation>Ü&amp;ber Veltrix...</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Project Manager</source>
        <translation>Projektmanager</translation>
    </message>
    <message>
        <source>About Veltrix</source>
        <translation>Über Veltrix</translation>
    </message>
    <message>
        <source>Add Package</source>
        <translation>Paket hinzufügen</translation>
    </message>
    <message>
        <source>Remove Packages</source>
        <translation>Pakete entfernen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>&amp;Exportieren</translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation>&amp;Importieren</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Packages</source>
        <translation>&amp;Pakete</translation>
    </message>
    <message>
        <source>&amp;Build</source>
        <translation>E&amp;rstellen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Main Toolbar</source>
        <translation>Hauptsymbolleiste</translation>
    </message>
    <message>
        <source>Windows CE Packages</source>
        <translation>Windows-CE-Pakete</translation>
    </message>
    <message>
        <source>All Processors</source>
        <translation>Alle Prozessoren</translation>
    </message>
    <message>
        <source>Processors&apos; Filter</source>
        <translation>Prozessorfilter</translation>
    </message>
    <message>
        <source>All &amp;Processors</source>
        <translation>Alle &amp;Prozessoren</translation>
    </message>
    <message>
        <source>&amp;ARM</source>
        <translation>&amp;ARM</translation>
    </message>
    <message>
        <source>&amp;MIPS</source>
        <translation>&amp;MIPS</translation>
    </message>
    <message>
        <source>&amp;SH3</source>
        <translation>&amp;SH3</translation>
    </message>
    <message>
        <source>S&amp;H4</source>
        <translation>S&amp;H4</translation>
    </message>
    <message>
        <source>&amp;X86</source>
        <translation>&amp;X86</translation>
    </message>
    <message>
        <source>Processors&apos; &amp;Filter</source>
        <translation>Prozessor&amp;filter</translation>
    </message>
    <message>
        <source>&amp;Next &gt;</source>
        <translation>&amp;Weiter &gt;</translation>
    </message>
    <message>
        <source>Project Settings</source>
        <translation>Projekteinstellungen</translation>
    </message>
    <message>
        <source>Main Information</source>
        <translation>Hauptinformationen</translation>
    </message>
    <message>
        <source>Setup Messages</source>
        <translation>Setup-Meldungen</translation>
    </message>
    <message>
        <source>Setup Dialogs</source>
        <translation>Setup-Dialoge</translation>
    </message>
    <message>
        <source>Build Information</source>
        <translation>Erstellungsinformationen</translation>
    </message>
    <message>
        <source>Build Setup</source>
        <translation>Setup erstellen</translation>
    </message>
    <message>
        <source>Setup Information</source>
        <translation>Setup-Informationen</translation>
    </message>
    <message>
        <source>Loading dialog editor...</source>
        <translation>Dialogeditor wird geladen...</translation>
    </message>
    <message>
        <source>If you want to see the setup information, first you need to build your setup packages. Do you want to build your setup packages now?</source>
        <translation>Um die Setup-Informationen zu sehen, müssen Sie zuerst Ihre Setup-Pakete erstellen. Möchten Sie Ihre Setup-Pakete jetzt erstellen?</translation>
    </message>
    <message>
        <source>[Untitled]</source>
        <translation>[Unbenannt]</translation>
    </message>
    <message>
        <source>Veltrix Project (*.vxp)</source>
        <translation>Veltrix-Projekt (*.vxp)</translation>
    </message>
    <message>
        <source>Loading a Veltrix project...</source>
        <translation>Veltrix-Projekt wird geladen...</translation>
    </message>
    <message>
        <source>Do you want to save the modifications of current Veltrix&apos;s project?</source>
        <translation>Möchten Sie die Änderungen am aktuellen Veltrix-Projekt speichern?</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Saving your Veltrix project...</source>
        <translation>Ihr Veltrix-Projekt wird gespeichert...</translation>
    </message>
    <message>
        <source>Veltrix could not save your project, please try to save it with another file name.</source>
        <translation>Veltrix konnte Ihr Projekt nicht speichern. Bitte speichern Sie es unter einem anderen Dateinamen.</translation>
    </message>
    <message>
        <source>Setup M&amp;essages</source>
        <translation>Setup-M&amp;eldungen</translation>
    </message>
    <message>
        <source>&lt; P&amp;revious</source>
        <translation>&lt; &amp;Zurück</translation>
    </message>
    <message>
        <source>B&amp;uild</source>
        <translation>Erst&amp;ellen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists. Do you want to replace it?</source>
        <translation>„%1“ ist bereits vorhanden. Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>The project file &quot;%1&quot; was changed by another window or another program since you opened or last saved it. Do you want to overwrite it with your project?</source>
        <translation>Die Projektdatei „%1“ wurde von einem anderen Fenster oder einem anderen Programm geändert, seit Sie sie geöffnet oder zuletzt gespeichert haben. Möchten Sie sie mit Ihrem Projekt überschreiben?</translation>
    </message>
    <message>
        <source>The project file &quot;%1&quot; was replaced by another file (saved by another window or another program) since you opened or last saved it. Do you want to overwrite it with your project?</source>
        <translation>Die Projektdatei „%1“ wurde durch eine andere Datei ersetzt (von einem anderen Fenster oder einem anderen Programm gespeichert), seit Sie sie geöffnet oder zuletzt gespeichert haben. Möchten Sie sie mit Ihrem Projekt überschreiben?</translation>
    </message>
    <message>
        <source>The project file &quot;%1&quot; was removed since you opened or last saved it. Do you want to save your project there again?</source>
        <translation>Die Projektdatei „%1“ wurde entfernt, seit Sie sie geöffnet oder zuletzt gespeichert haben. Möchten Sie Ihr Projekt wieder dort speichern?</translation>
    </message>
</context>
<context>
    <name>vx::WindowProgress</name>
    <message>
        <source>Veltrix - Windows CE setup authoring</source>
        <translation>Veltrix – Erstellen von Windows-CE-Setups</translation>
    </message>
</context>
</TS>
