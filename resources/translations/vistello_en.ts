<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>Albums::AlbumsController</name>
    <message>
        <source>%1 existe déjà.
Voulez-vous le remplacer ?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>Batch</name>
    <message>
        <source>Sélectionnez les images à traiter</source>
        <translation>Select the pictures to process</translation>
    </message>
    <message>
        <source>Choisissez un format de conversion</source>
        <translation>Choose a conversion format</translation>
    </message>
    <message>
        <source>Choisissez la résolution d&apos;image qui sera appliquée à toutes les images</source>
        <translation>Choose the color resolution to apply to every picture</translation>
    </message>
    <message>
        <source>Réechantilloner les images. Saisissez les dimensions applicables à toutes les images</source>
        <translation>Resample the pictures. Enter the size that applies to every picture</translation>
    </message>
    <message>
        <source>Choisissez un répertoire de destination dans lequel seront stockées les images converties</source>
        <translation>Choose a destination folder for the converted pictures</translation>
    </message>
    <message>
        <source>Choisissez un filtre</source>
        <translation>Choose a filter</translation>
    </message>
    <message>
        <source>Aucun fichier sélectionné</source>
        <translation>No file selected</translation>
    </message>
    <message>
        <source>Aucun répertoire de destination n&apos;a été défini</source>
        <translation>No destination folder has been set</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Le répertoire source et destination des images à traiter sont identiques</source>
        <translation>The source and destination folders are the same</translation>
    </message>
    <message>
        <source>Les images existantes seront remplacées sans autre avertissement</source>
        <translation>Existing pictures will be replaced without further warning</translation>
    </message>
    <message>
        <source>Continuer quand même</source>
        <translation>Continue anyway</translation>
    </message>
    <message>
        <source>Traitement image</source>
        <translation>Processing picture</translation>
    </message>
    <message>
        <source>sur</source>
        <translation>of</translation>
    </message>
    <message>
        <source>Impossible de lire le fichier</source>
        <translation>Cannot read file</translation>
    </message>
    <message>
        <source>Filtrage en cours</source>
        <translation>Filtering</translation>
    </message>
    <message>
        <source>Erreur lors du filtrage</source>
        <translation>Error while filtering</translation>
    </message>
    <message>
        <source>Echantillonnage en cours</source>
        <translation>Resampling</translation>
    </message>
    <message>
        <source>Erreur lors du réechantillonage</source>
        <translation>Error while resampling</translation>
    </message>
    <message>
        <source>Résolution image en cours</source>
        <translation>Changing color resolution</translation>
    </message>
    <message>
        <source>Erreur lors du changement de la résolution couleurs</source>
        <translation>Error while changing the color resolution</translation>
    </message>
    <message>
        <source>Changement format en cours</source>
        <translation>Changing format</translation>
    </message>
    <message>
        <source>Ecriture image en cours</source>
        <translation>Writing picture</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire le fichier</source>
        <translation>Cannot write file</translation>
    </message>
    <message>
        <source>Conversion terminée</source>
        <translation>Conversion finished</translation>
    </message>
    <message>
        <source>Erreurs dans procédure Batch</source>
        <translation>Errors in the batch procedure</translation>
    </message>
    <message>
        <source>Liste des erreurs lors de la procedure de traitement par lots</source>
        <translation>Errors met during the batch processing</translation>
    </message>
    <message>
        <source>Annuler la conversion</source>
        <translation>Cancel the conversion</translation>
    </message>
    <message>
        <source>Vous n&apos;avez pas défini d&apos;actions</source>
        <translation>You have not set any actions</translation>
    </message>
</context>
<context>
    <name>CalbrunDocument</name>
    <message>
        <source>Aucune image</source>
        <translation>No image</translation>
    </message>
</context>
<context>
    <name>CalbrunMultiStrings</name>
    <message>
        <source>Cette application nécessite un système configuré avec au moins 256 couleurs</source>
        <comment>Need4Bits</comment>
        <translation>This application need a system with 256 colors at least</translation>
    </message>
    <message>
        <source>Cette application a été concue et optimisée pour fonctionner sur un système avec 65000 couleurs ou plus. Dans le mode 256 couleurs, elle fonctionnera très lentement</source>
        <comment>Need8Bits</comment>
        <translation>This application is optimized to work in a system with 65000 colors at least. please change your display settings</translation>
    </message>
    <message>
        <source>Texte</source>
        <comment>Text</comment>
        <translation>Text</translation>
    </message>
    <message>
        <source>Charger une Image</source>
        <comment>LoadImage</comment>
        <translation>Load an image</translation>
    </message>
    <message>
        <source>Sauver sous</source>
        <comment>SaveAs</comment>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Dimensions actuelles de l&apos;image</source>
        <comment>ImageSize</comment>
        <translation>Image size</translation>
    </message>
    <message>
        <source>Nouveau Facteur de Zoom</source>
        <comment>NewZoomFactor</comment>
        <translation>New zoom factor</translation>
    </message>
    <message>
        <source>Sauvez d&apos;abord l&apos;&apos;image pour obtenir des informations</source>
        <comment>SaveBefore</comment>
        <translation>Save image to obtain informations</translation>
    </message>
    <message>
        <source>Fichier</source>
        <comment>File</comment>
        <translation>File</translation>
    </message>
    <message>
        <source>Inconnu</source>
        <comment>Unknown</comment>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Sans Titre</source>
        <comment>NoName</comment>
        <translation>No Name</translation>
    </message>
    <message>
        <source>Préparation de l&apos;acquisition</source>
        <comment>AcquirePrepare</comment>
        <translation>Acquire prepare</translation>
    </message>
    <message>
        <source>Acquisition de l&apos;image</source>
        <comment>AcquiringImage</comment>
        <translation>Acquiring image</translation>
    </message>
    <message>
        <source>Prêt</source>
        <comment>Ready</comment>
        <translation>Ready</translation>
    </message>
    <message>
        <source>Impossible d&apos;acquérir l&apos;image</source>
        <comment>CannotAcquireImage</comment>
        <translation>Cannot acquire image</translation>
    </message>
    <message>
        <source>Erreur lors de l&apos;acquisition</source>
        <comment>Acquiringerror</comment>
        <translation>Acquiring error</translation>
    </message>
    <message>
        <source>Le fichier image est incorrect ou son format est inconnu</source>
        <comment>InvalidImageFile</comment>
        <translation>Invalid image file or type unknown</translation>
    </message>
    <message>
        <source>La taille de l&apos;image est de zéro Octet</source>
        <comment>FileSizeisZero</comment>
        <translation>File size is zero byte</translation>
    </message>
    <message>
        <source>Type fichier inconnu</source>
        <comment>FileTypeUnknown</comment>
        <translation>Unknown file type</translation>
    </message>
    <message>
        <source>Chargement impossible</source>
        <comment>CannotLoad</comment>
        <translation>Cannot load</translation>
    </message>
    <message>
        <source>Sélection de la source</source>
        <comment>SelectionSource</comment>
        <translation>Source selection</translation>
    </message>
    <message>
        <source>Qualité Zoom</source>
        <comment>ZoomQuality</comment>
        <translation>Zoom quality</translation>
    </message>
    <message>
        <source>Basse</source>
        <comment>Low</comment>
        <translation>Low</translation>
    </message>
    <message>
        <source>Moyenne</source>
        <comment>Medium</comment>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Precis</source>
        <comment>Precise</comment>
        <translation>Precise</translation>
    </message>
    <message>
        <source>Aucune image</source>
        <comment>NoImage</comment>
        <translation>No image</translation>
    </message>
    <message>
        <source>Couleurs</source>
        <comment>Colors</comment>
        <translation>Colors</translation>
    </message>
    <message>
        <source>Zoom</source>
        <comment>Zoom</comment>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Sélection</source>
        <comment>Selection</comment>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Appuyez sur [ALT]+[F12] lorsque vous êtes prêt à capturer</source>
        <comment>PressAltF12</comment>
        <translation>Press [ALT]+[F12] when you want to begin capture</translation>
    </message>
    <message>
        <source>Image Capturée, Sans Titre</source>
        <comment>CapturedImageNoName</comment>
        <translation>Captured image, no name</translation>
    </message>
    <message>
        <source>Entrer le Texte</source>
        <comment>Entertext</comment>
        <translation>Enter text</translation>
    </message>
    <message>
        <source>Les modifications sur l&apos;&apos;image actuelle n&apos;ont pas été sauvées</source>
        <comment>ChangesNotSaved</comment>
        <translation>Changes are not saved</translation>
    </message>
    <message>
        <source>Voulez vous les sauvegarder</source>
        <comment>WantToSave</comment>
        <translation>Do you want to save changes</translation>
    </message>
    <message>
        <source>Une fois les deux images chargées</source>
        <comment>ImagAB1</comment>
        <translation>After loading image B</translation>
    </message>
    <message>
        <source>vous pourrez positionner avec la souris l&apos;image B</source>
        <comment>ImagAB2</comment>
        <translation>you will be able to move Image B with the mouse</translation>
    </message>
    <message>
        <source>Quitter l&apos;application</source>
        <comment>QuitApplication</comment>
        <translation>Quit application</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire le fichier</source>
        <comment>CannotWriteFile</comment>
        <translation>Cannot write file</translation>
    </message>
    <message>
        <source>Vérifiez que le disque ou  le fichier n&apos;est pas protégé en écriture</source>
        <comment>VerifyDiskOrFileReadOnly</comment>
        <translation>Verify that the disk or file is not read only</translation>
    </message>
    <message>
        <source>Cette fonction n&apos;est pas disponible sur ce système</source>
        <comment>ServiceUnavailable</comment>
        <translation>This function is not available on this system</translation>
    </message>
</context>
<context>
    <name>Catalogue::TkeywordListForm</name>
    <message>
        <source>Thèmes</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>Mots clés</source>
        <translation>Keywords</translation>
    </message>
</context>
<context>
    <name>ContactSheet</name>
    <message>
        <source>Une vignette de %1 × %2 points ne tient pas dans la page (surface imprimable %3 × %4)</source>
        <translation>A thumbnail of %1 × %2 dots does not fit on the page (printable area %3 × %4)</translation>
    </message>
</context>
<context>
    <name>FileOperationDialogs</name>
    <message>
        <source>Supprimer définitivement « %1 » ? Cette suppression ne peut pas être annulée.</source>
        <translation>Delete “%1” for good? This cannot be undone.</translation>
    </message>
    <message>
        <source>Supprimer définitivement ces %1 fichiers ? Cette suppression ne peut pas être annulée.</source>
        <translation>Delete these %1 files for good? This cannot be undone.</translation>
    </message>
    <message>
        <source>Mettre « %1 » à la corbeille ?</source>
        <translation>Move “%1” to the trash?</translation>
    </message>
    <message>
        <source>Mettre ces %1 fichiers à la corbeille ?</source>
        <translation>Move these %1 files to the trash?</translation>
    </message>
    <message>
        <source>Supprimer définitivement</source>
        <translation>Delete for good</translation>
    </message>
    <message>
        <source>Mettre à la corbeille</source>
        <translation>Move to the trash</translation>
    </message>
    <message>
        <source>Copie</source>
        <translation>Copying</translation>
    </message>
    <message>
        <source>Déplacement</source>
        <translation>Moving</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Copie de « %1 » (%2 sur %3)</source>
        <translation>Copying “%1” (%2 of %3)</translation>
    </message>
    <message>
        <source>Déplacement de « %1 » (%2 sur %3)</source>
        <translation>Moving “%1” (%2 of %3)</translation>
    </message>
</context>
<context>
    <name>FileOps::ConflictDialog</name>
    <message>
        <source>%1, modifié le %2</source>
        <translation>%1, modified %2</translation>
    </message>
    <message>
        <source>Fichier déjà présent</source>
        <translation>File already there</translation>
    </message>
    <message>
        <source>Le dossier « %1 » contient déjà un fichier nommé « %2 ».</source>
        <translation>The folder “%1” already holds a file named “%2”.</translation>
    </message>
    <message>
        <source>Fichier présent : %1
Fichier apporté : %2</source>
        <translation>File there: %1
File brought: %2</translation>
    </message>
    <message>
        <source>Faire de même pour les fichiers suivants</source>
        <translation>Do the same for the next files</translation>
    </message>
    <message>
        <source>Remplacer</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Garder les deux</source>
        <translation>Keep both</translation>
    </message>
    <message>
        <source>Ignorer</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FileOps::FileOpsController</name>
    <message>
        <source>Ce nom ne peut pas être donné à un fichier : il ne peut contenir ni « | » ni retour à la ligne, ni être « . » ou « .. ».</source>
        <translation>A file cannot take this name: it may hold no “|” and no line break, and cannot be “.” or “..”.</translation>
    </message>
    <message>
        <source>... et %1 autres</source>
        <translation>... and %1 more</translation>
    </message>
    <message>
        <source>Ces fichiers n&apos;ont pas pu être traités :</source>
        <translation>These files could not be handled:</translation>
    </message>
    <message>
        <source>Nouveau dossier</source>
        <translation>New folder</translation>
    </message>
</context>
<context>
    <name>FilterAssistantSession</name>
    <message>
        <source>Impossible de créer un dossier temporaire</source>
        <translation>Cannot create a temporary folder</translation>
    </message>
    <message>
        <source>Le filtre a échoué</source>
        <translation>The filter failed</translation>
    </message>
</context>
<context>
    <name>MediaFolderModel</name>
    <message>
        <source>Piste audio</source>
        <translation>Audio track</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Taille</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Modifié</source>
        <translation>Modified</translation>
    </message>
</context>
<context>
    <name>MultiStrings</name>
    <message>
        <source>Cette application a été concue pour fonctionner sur un système avec 65000 couleurs ou plus. Passez en mode 65000 couleurs ou plus et relancez l&apos;application.</source>
        <comment>Need16Bits</comment>
        <translation>This application needs as system with more than 256 colors, please change display settings and relaunch the program</translation>
    </message>
    <message>
        <source>Choisissez un répertoire contenant des images</source>
        <comment>ChooseDirImages</comment>
        <translation>Choose a directory containing images</translation>
    </message>
    <message>
        <source>Touche Echap [ESC] pour annuler l&apos;operation</source>
        <comment>EscapeToCancel</comment>
        <translation>Press Escape [Esc] to cancel operation</translation>
    </message>
    <message>
        <source>Touche Moins [-] pour passer le répertoire</source>
        <comment>MinusToSkip</comment>
        <translation>Press Minus [-]  to skip directory</translation>
    </message>
    <message>
        <source>fichiers</source>
        <comment>Files</comment>
        <translation>Files</translation>
    </message>
    <message>
        <source>Sélection</source>
        <comment>Selection</comment>
        <translation>Selection</translation>
    </message>
    <message>
        <source>sur</source>
        <comment>Of</comment>
        <translation>of</translation>
    </message>
    <message>
        <source>Couleurs</source>
        <comment>Colors</comment>
        <translation>colors</translation>
    </message>
    <message>
        <source>Sur</source>
        <comment>In</comment>
        <translation>In</translation>
    </message>
    <message>
        <source>Type de disque inconnu</source>
        <comment>DriveUnknown</comment>
        <translation>Unknown drive type</translation>
    </message>
    <message>
        <source>Disque inexistant</source>
        <comment>DriveNotExist</comment>
        <translation>Drive does not exist</translation>
    </message>
    <message>
        <source>Disque amovible</source>
        <comment>DriveRemovable</comment>
        <translation>Removable disk</translation>
    </message>
    <message>
        <source>Disque dur</source>
        <comment>Hardisk</comment>
        <translation>Hard disk</translation>
    </message>
    <message>
        <source>Disque réseau</source>
        <comment>DriveNetwork</comment>
        <translation>Network drive</translation>
    </message>
    <message>
        <source>Disque virtuel</source>
        <comment>RamDrive</comment>
        <translation>RAM disk</translation>
    </message>
    <message>
        <source>Chemin</source>
        <comment>Path</comment>
        <translation>path</translation>
    </message>
    <message>
        <source>Date</source>
        <comment>Date</comment>
        <translation>date</translation>
    </message>
    <message>
        <source>Volume</source>
        <comment>Volume</comment>
        <translation>volume</translation>
    </message>
    <message>
        <source>Taille</source>
        <comment>Size</comment>
        <translation>size</translation>
    </message>
    <message>
        <source>non accessible</source>
        <comment>NotPresent</comment>
        <translation>not available</translation>
    </message>
    <message>
        <source>Disque absent</source>
        <comment>MissingDisk</comment>
        <translation>Missing disk</translation>
    </message>
    <message>
        <source>Cette ressource est stockée normalement sur le disque</source>
        <comment>FileisInDisk</comment>
        <translation>This file is normally stored on the disk</translation>
    </message>
    <message>
        <source>Disque</source>
        <comment>Disk</comment>
        <translation>Disk</translation>
    </message>
    <message>
        <source>Choisissez le(s) disque(s) ou répertoire(s) à scanner</source>
        <comment>ChooseDiskToScan</comment>
        <translation>Select a disk or directory to scan</translation>
    </message>
    <message>
        <source>Erreur</source>
        <comment>Error</comment>
        <translation>Error</translation>
    </message>
    <message>
        <source>Aucun disque ou répertoire sélectionné</source>
        <comment>NoDirSelected</comment>
        <translation>No disk or directory selected</translation>
    </message>
    <message>
        <source>Fin opération recherche d&apos;images</source>
        <comment>EndSearch</comment>
        <translation>End of search</translation>
    </message>
    <message>
        <source>Dossiers scannés</source>
        <comment>FoldersScanned</comment>
        <translation>Folders scanned</translation>
    </message>
    <message>
        <source>Trouvés</source>
        <comment>Founded</comment>
        <translation>founded</translation>
    </message>
    <message>
        <source>Cette opération peut prendre 1 à 2 minutes</source>
        <comment>UpdtStgFile1</comment>
        <translation>This operation can take one or two minuts</translation>
    </message>
    <message>
        <source>Veuillez Patienter</source>
        <comment>PleaseWait</comment>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>Mise à jour de</source>
        <comment>UpdateOf</comment>
        <translation>Updating</translation>
    </message>
    <message>
        <source>Renommer</source>
        <comment>Rename</comment>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Entrez le nouveau nom</source>
        <comment>EnterNewName</comment>
        <translation>Enter new name</translation>
    </message>
    <message>
        <source>Trop d&apos;éléments sélectionnés</source>
        <comment>TooMuchSelected</comment>
        <translation>Too much selected</translation>
    </message>
    <message>
        <source>Impossible de continuer</source>
        <comment>CannotContinue</comment>
        <translation>Cannot continue</translation>
    </message>
    <message>
        <source>Rafraîchir (F5) la met de côté et refait les vignettes</source>
        <comment>RefreshRepairs</comment>
        <translation>Refresh (F5) keeps it aside and makes the thumbnails again</translation>
    </message>
    <message>
        <source>fichiers laissés de côté</source>
        <comment>FilesLeftOut</comment>
        <translation>files left out</translation>
    </message>
    <message>
        <source>Dossier ou fichier introuvable</source>
        <comment>PathNotFound</comment>
        <translation>Folder or file not found</translation>
    </message>
    <message>
        <source>Ni un dossier ni une image</source>
        <comment>NotFolderNorPicture</comment>
        <translation>Neither a folder nor a picture</translation>
    </message>
    <message>
        <source>images sans vignette : Rafraîchir (F5) les crée</source>
        <comment>PicturesWithoutThumbnail</comment>
        <translation>pictures without a thumbnail: Refresh (F5) makes them</translation>
    </message>
    <message>
        <source>Dossier en lecture seule : vignettes gardées dans le dossier Data</source>
        <comment>ReadOnlyFolderStorage</comment>
        <translation>Read-only folder: thumbnails kept in the Data folder</translation>
    </message>
    <message>
        <source>Fichiers non présents ou en lecture seule</source>
        <comment>FilesNotPresentOrReadOnly</comment>
        <translation>files not present or read only</translation>
    </message>
    <message>
        <source>Impossible de renommer</source>
        <comment>CannotRename</comment>
        <translation>Cannot rename</translation>
    </message>
    <message>
        <source>fichiers à renommer</source>
        <comment>filesToRename</comment>
        <translation>files to rename</translation>
    </message>
    <message>
        <source>Entrez le nouveau Préfixe</source>
        <comment>EnterNewPrefix</comment>
        <translation>Enter new prefix</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire le fichier</source>
        <comment>CannotWriteFile</comment>
        <translation>Cannot write file</translation>
    </message>
    <message>
        <source>Vérifiez que le disque ou  le fichier n&apos;est pas protégé en écriture</source>
        <comment>VerifyDiskOrFileReadOnly</comment>
        <translation>Verify that the disk or file is not read only</translation>
    </message>
    <message>
        <source>Les fichiers sélectionnés ne sont pas accessibles</source>
        <comment>SelectedFilesNotPresent</comment>
        <translation>Files selected are not present</translation>
    </message>
    <message>
        <source>Ouvrir dans</source>
        <comment>OpenIn</comment>
        <translation>Open in</translation>
    </message>
    <message>
        <source>Ouvrir un fichier vignettes</source>
        <comment>OpenFileStorage</comment>
        <translation>Open an album</translation>
    </message>
    <message>
        <source>sauver le fichier vignettes</source>
        <comment>SaveFileStorage</comment>
        <translation>Save album</translation>
    </message>
    <message>
        <source>Compactage en cours</source>
        <comment>CompactingStorageFile</comment>
        <translation>Compacting thumbnails file</translation>
    </message>
    <message>
        <source>Cette opération efface le fichier contenant les vignettes</source>
        <comment>EraseStorageFile</comment>
        <translation>This operation delete the file containing the thumbnails</translation>
    </message>
    <message>
        <source>correspondantes au répertoire</source>
        <comment>FilesInDir</comment>
        <translation>for the directory</translation>
    </message>
    <message>
        <source>du</source>
        <comment>Du</comment>
        <translation>of</translation>
    </message>
    <message>
        <source>Continuer ?</source>
        <comment>Continue?</comment>
        <translation>Continue?</translation>
    </message>
    <message>
        <source>Cette opération efface les fichiers vignettes sélectionnées</source>
        <comment>OperationEraseSelectedThumbnails</comment>
        <translation>This operation delete the selected thumbnails</translation>
    </message>
    <message>
        <source>Limite de nombre de thèmes atteinte</source>
        <comment>NumberCategoriesOutOfLimit</comment>
        <translation>Number of categories out of limit</translation>
    </message>
    <message>
        <source>Vous ne pouvez pas assigner plus de 4 thèmes</source>
        <comment>CannotAssignMoreThan4Categories</comment>
        <translation>You cannot assign more than 4 categories</translation>
    </message>
    <message>
        <source>Limite de nombre de mots clés atteinte</source>
        <comment>NumberKeywordsOutOfLimit</comment>
        <translation>Number of keywords out of limit</translation>
    </message>
    <message>
        <source>Vous ne pouvez pas assigner plus de 10 mots clés</source>
        <comment>CannotAssignMoreThan10Keywords</comment>
        <translation>You cannot assign more than 10 keywords</translation>
    </message>
    <message>
        <source>Choisissez un thème</source>
        <comment>ChooseCategory</comment>
        <translation>Select a category</translation>
    </message>
    <message>
        <source>Choisissez un mot clé</source>
        <comment>ChooseKeyword</comment>
        <translation>Select a keyword</translation>
    </message>
    <message>
        <source>Choix thème et mots clés</source>
        <comment>ChoiceCategoriesKeywords</comment>
        <translation>Select categories &amp; keywords</translation>
    </message>
    <message>
        <source>fichiers sélectionnés</source>
        <comment>FilesSelected</comment>
        <translation>files selected</translation>
    </message>
    <message>
        <source>les modifications s&apos;appliqueront à tous les fichiers sélectionnés</source>
        <comment>ChangesApplyAllSelected</comment>
        <translation>Changes apply to all selected</translation>
    </message>
    <message>
        <source>Ajouter un nouveau thème à la liste</source>
        <comment>AddNewCategory</comment>
        <translation>Add new category</translation>
    </message>
    <message>
        <source>supprime le thème selectionné de la liste</source>
        <comment>RemoveCategoryFromList</comment>
        <translation>Remove category from categories list</translation>
    </message>
    <message>
        <source>Ajouter un nouveau mot clé à la liste</source>
        <comment>AddNewKeywordToList</comment>
        <translation>Add new keyword to the keywords list</translation>
    </message>
    <message>
        <source>supprime le mot clé selectionné de la liste</source>
        <comment>RemoveKeywordFromList</comment>
        <translation>Remove keyword from the keywords list</translation>
    </message>
    <message>
        <source>Ajouter nouvel élément</source>
        <comment>AddElement</comment>
        <translation>Add new element</translation>
    </message>
    <message>
        <source>Le texte ne peut contenir</source>
        <comment>TextCannotContain</comment>
        <translation>Text cannot contains</translation>
    </message>
    <message>
        <source>les caractères suivants &quot;|&quot; et &quot;;&quot;</source>
        <comment>CharsNotAllowed</comment>
        <translation>these characters &quot;|&quot; and &quot;;&quot;</translation>
    </message>
    <message>
        <source>Saisie annulée</source>
        <comment>OperationCancelled</comment>
        <translation>Operation cancelled</translation>
    </message>
    <message>
        <source>Cet élément existe déjà</source>
        <comment>ElementAlreadyExist</comment>
        <translation>This element already exist</translation>
    </message>
    <message>
        <source>Vous êtes sur le point d&apos;effacer un élément qui a été peut être été assigné à un fichier</source>
        <comment>Advert1</comment>
        <translation>You want to delete an element that is perhaps assigned to a file</translation>
    </message>
    <message>
        <source>Recherche dans</source>
        <comment>SearchIn</comment>
        <translation>Search in</translation>
    </message>
    <message>
        <source>Fichiers examinés</source>
        <comment>FilesReaded</comment>
        <translation>Files scanned</translation>
    </message>
    <message>
        <source>Le nombre de fichiers trouvés dépasse la limite autorisée</source>
        <comment>NumberOfFileOutOfLimit</comment>
        <translation>number of files founded out of limit</translation>
    </message>
    <message>
        <source>Affinez vos critères de recherche</source>
        <comment>FineCriteria</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choisissez le(s) disque(s) ou répertoire(s) où rechercher</source>
        <comment>WhereToSearch</comment>
        <translation>Choose disk or directory where to search</translation>
    </message>
    <message>
        <source>La liste des mots clés est vide</source>
        <comment>KeywordsListEmpty</comment>
        <translation>The keywords list is empty</translation>
    </message>
    <message>
        <source>Veuillez assigner des mots clés aux images</source>
        <comment>AddKeywordstoFiles</comment>
        <translation>Please assign keywords to files</translation>
    </message>
    <message>
        <source>La liste des catégories est vide</source>
        <comment>CategoriesListEmpty</comment>
        <translation>The categories list is empty</translation>
    </message>
    <message>
        <source>Veuillez assigner des catégories aux images</source>
        <comment>AddCategoriestoFiles</comment>
        <translation>Please assign categories to files</translation>
    </message>
    <message>
        <source>Mots clés</source>
        <comment>Keywords</comment>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>Catégories</source>
        <comment>Categories</comment>
        <translation>Categories</translation>
    </message>
    <message>
        <source>Prévisualisation impression</source>
        <comment>PrintPreview</comment>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>il n&apos;y a rien à imprimer</source>
        <comment>NothingToPrint</comment>
        <translation>There is nothing to print</translation>
    </message>
    <message>
        <source>Réalisation page</source>
        <comment>BuildingPrintPage</comment>
        <translation>Building page</translation>
    </message>
    <message>
        <source>Vous avez annulé l&apos;impression</source>
        <comment>CancelPrinting</comment>
        <translation>You cancelled printing</translation>
    </message>
    <message>
        <source>Fichiers multimedia</source>
        <comment>MMediaFiles</comment>
        <translation>Multimedia files</translation>
    </message>
    <message>
        <source>Sons</source>
        <comment>Sounds</comment>
        <translation>Sounds</translation>
    </message>
    <message>
        <source>Videos</source>
        <comment>Videos</comment>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Tous fichiers</source>
        <comment>AllFiles</comment>
        <translation>All files</translation>
    </message>
</context>
<context>
    <name>PagePrinter</name>
    <message>
        <source>Il n&apos;y a aucune page à imprimer</source>
        <translation>There is no page to print</translation>
    </message>
    <message>
        <source>L&apos;impression n&apos;a pas pu être terminée</source>
        <translation>Printing could not be finished</translation>
    </message>
    <message>
        <source>L&apos;impression ne peut pas commencer</source>
        <translation>Printing cannot start</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>Une nouvelle page ne peut pas commencer</source>
        <translation>A new page cannot be started</translation>
    </message>
</context>
<context>
    <name>PictureTools</name>
    <message>
        <source>Le filtre a été arrêté.</source>
        <translation>The filter was stopped.</translation>
    </message>
    <message>
        <source>Ce filtre ne peut pas écrire dans l&apos;image qu&apos;il lit : utilisez une nouvelle image.</source>
        <translation>This filter cannot write into the picture it reads; use a new picture.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; n&apos;est pas une valeur correcte</source>
        <translation>&apos;%1&apos; is not a valid value</translation>
    </message>
</context>
<context>
    <name>PictureTools::ColorButton</name>
    <message>
        <source>&amp;Autres...</source>
        <translation>&amp;Others...</translation>
    </message>
</context>
<context>
    <name>PictureTools::TBordureForm</name>
    <message>
        <source>Créer une bordure autour de l&apos;image</source>
        <translation>Create a border around the picture</translation>
    </message>
    <message>
        <source>Vue approximative.</source>
        <translation>Approximate view.</translation>
    </message>
    <message>
        <source>Forme de la bordure</source>
        <translation>Border shape</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>Rectangulaire</source>
        <translation>Rectangular</translation>
    </message>
    <message>
        <source>Recharger l&apos;image</source>
        <translation>Reload the picture</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>5 Couleurs</source>
        <translation>5 colors</translation>
    </message>
    <message>
        <source>Dégradé</source>
        <translation>Gradient</translation>
    </message>
    <message>
        <source>Bordure simple</source>
        <translation>Simple border</translation>
    </message>
    <message>
        <source>Nombre de couleurs</source>
        <translation>Number of colors</translation>
    </message>
    <message>
        <source>Epaisseur maximum</source>
        <translation>Maximum thickness</translation>
    </message>
    <message>
        <source>Epaisseur Bordures</source>
        <translation>Border thickness</translation>
    </message>
    <message>
        <source>Couleur départ</source>
        <translation>Start color</translation>
    </message>
    <message>
        <source>Couleur arrivée</source>
        <translation>End color</translation>
    </message>
    <message>
        <source>Nombre de Bordures</source>
        <translation>Number of borders</translation>
    </message>
    <message>
        <source>Taille Bordure</source>
        <translation>Border size</translation>
    </message>
    <message>
        <source>Intensité</source>
        <translation>Intensity</translation>
    </message>
    <message>
        <source>couleur %1</source>
        <translation>color %1</translation>
    </message>
    <message>
        <source>Couleur de la bordure</source>
        <translation>Border color</translation>
    </message>
    <message>
        <source>Taille de la bordure</source>
        <translation>Border size</translation>
    </message>
    <message>
        <source>Dessiner la bordure</source>
        <translation>Draw the border</translation>
    </message>
</context>
<context>
    <name>PictureTools::TColorResForm</name>
    <message>
        <source>Résolution Image</source>
        <translation>Color Resolution</translation>
    </message>
    <message>
        <source>2 Couleurs (1 bit par pixel)</source>
        <translation>2 colors (1 bit per pixel)</translation>
    </message>
    <message>
        <source>16 Couleurs (4 bits par pixel )</source>
        <translation>16 colors (4 bits per pixel)</translation>
    </message>
    <message>
        <source>256 Couleurs (8 bits par pixel (max 256 c.))</source>
        <translation>256 colors (8 bits per pixel, at most 256 c.)</translation>
    </message>
    <message>
        <source>16 Millions de couleurs (24 bits par pixel)</source>
        <translation>16 million colors (24 bits per pixel)</translation>
    </message>
    <message>
        <source>Noir &amp;&amp; Blanc</source>
        <translation>Black &amp;&amp; White</translation>
    </message>
    <message>
        <source>Optimisée</source>
        <translation>Optimized</translation>
    </message>
    <message>
        <source>Nuancé de gris</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>Nuancé de gris 4 (système)</source>
        <translation>Grayscale 4 (system)</translation>
    </message>
    <message>
        <source>Nuancé de gris16</source>
        <translation>Grayscale 16</translation>
    </message>
    <message>
        <source>Système16</source>
        <translation>System 16</translation>
    </message>
    <message>
        <source>Coleurs (2...16)</source>
        <translation>Colors (2...16)</translation>
    </message>
    <message>
        <source>Nuancé de gris 236</source>
        <translation>Grayscale 236</translation>
    </message>
    <message>
        <source>Nuancé de gris 256 - 2</source>
        <translation>Grayscale 256 - 2</translation>
    </message>
    <message>
        <source>Spécial 125</source>
        <translation>Special 125</translation>
    </message>
    <message>
        <source>Spécial 216</source>
        <translation>Special 216</translation>
    </message>
    <message>
        <source>Spécial 252</source>
        <translation>Special 252</translation>
    </message>
    <message>
        <source>Colors (2...256)</source>
        <translation>Colors (2...256)</translation>
    </message>
    <message>
        <source>Inclure 16 coul. système </source>
        <translation>Include the 16 system colors </translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>PictureTools::TCombineForm</name>
    <message>
        <source>Fichiers Images</source>
        <translation>Picture files</translation>
    </message>
    <message>
        <source>Tous Fichiers</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>Vous pouvez également Glisser des fichiers images depuis le gestionnaire de fichiers</source>
        <translation>You can also drag picture files from the file manager</translation>
    </message>
    <message>
        <source>Image A</source>
        <translation>Picture A</translation>
    </message>
    <message>
        <source>Charger l&apos;image A...</source>
        <translation>Load picture A...</translation>
    </message>
    <message>
        <source>Image B</source>
        <translation>Picture B</translation>
    </message>
    <message>
        <source>Charger l&apos;image B...</source>
        <translation>Load picture B...</translation>
    </message>
    <message>
        <source>Permuter Images</source>
        <translation>Swap pictures</translation>
    </message>
    <message>
        <source>Inverse les images, l&apos;image A prend la place de l&apos;image B</source>
        <translation>Swaps the pictures: picture A takes the place of picture B</translation>
    </message>
    <message>
        <source>Recharger Images</source>
        <translation>Reload pictures</translation>
    </message>
    <message>
        <source>Recharge les deux images telles qu&apos;elles étaient avant modification.</source>
        <translation>Reloads both pictures as they were before any change.</translation>
    </message>
    <message>
        <source>Position Image B</source>
        <translation>Position of picture B</translation>
    </message>
    <message>
        <source>Indiquer les coordonnées de l&apos;image B.</source>
        <translation>Enter the coordinates of picture B.</translation>
    </message>
    <message>
        <source>Positionner Image</source>
        <translation>Place picture</translation>
    </message>
    <message>
        <source>Permet de positionner et retailler  l&apos;image B</source>
        <translation>Places and resizes picture B</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>La taille de l&apos;image est de zéro Octet</source>
        <translation>The picture file is zero bytes long</translation>
    </message>
    <message>
        <source>Type fichier inconnu</source>
        <translation>Unknown file type</translation>
    </message>
    <message>
        <source>Charger une Image</source>
        <translation>Load a picture</translation>
    </message>
    <message>
        <source>&apos;%1&apos; n&apos;est pas une valeur entière correcte</source>
        <translation>&apos;%1&apos; is not a valid whole number</translation>
    </message>
</context>
<context>
    <name>PictureTools::TFilterAssistantForm</name>
    <message>
        <source>Impossible de charger l&apos;image</source>
        <translation>Cannot load the picture</translation>
    </message>
    <message>
        <source>Assistant Filtres</source>
        <translation>Filter Assistant</translation>
    </message>
    <message>
        <source>Impossible de créer un fichier temporaire</source>
        <translation>Cannot create a temporary file</translation>
    </message>
    <message>
        <source>Choisissez dans le groupe</source>
        <translation>Choose in the group</translation>
    </message>
    <message>
        <source>un effet, et son intensité.</source>
        <translation>an effect and its intensity.</translation>
    </message>
    <message>
        <source>Déplacez la sélection sur l&apos;image située en haut à droite  pour modifier les vues</source>
        <translation>Move the selection on the picture at the top right to change the views</translation>
    </message>
    <message>
        <source>Si une des images vous convient, cliquez sur elle et appuyez sur le bouton</source>
        <translation>If one of the pictures suits you, click it and press the button</translation>
    </message>
    <message>
        <source>L&apos;effet choisi sera appliqué à l&apos;image</source>
        <translation>The chosen effect will be applied to the picture</translation>
    </message>
    <message>
        <source>Réglages</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Aucun effet</source>
        <translation>No effect</translation>
    </message>
    <message>
        <source>Netteté</source>
        <translation>Sharpness</translation>
    </message>
    <message>
        <source>Luminosité</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Couleurs</source>
        <translation>Colors</translation>
    </message>
    <message>
        <source>Très léger</source>
        <translation>Very light</translation>
    </message>
    <message>
        <source>Léger</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Moyen</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Fort</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>Très fort</source>
        <translation>Very strong</translation>
    </message>
    <message>
        <source>Intensité du réglage</source>
        <translation>Setting intensity</translation>
    </message>
    <message>
        <source>Appliquer</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Recharger l&apos;image</source>
        <translation>Reload the picture</translation>
    </message>
    <message>
        <source>Compare Avant Après</source>
        <translation>Compare before and after</translation>
    </message>
    <message>
        <source>Sélection</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Sélection %1 x %1 pixels</source>
        <translation>Selection %1 x %1 pixels</translation>
    </message>
</context>
<context>
    <name>PictureTools::TIncrustForm</name>
    <message>
        <source>Incrustation d&apos;image</source>
        <translation>Picture inlay</translation>
    </message>
    <message>
        <source>Incruster Image B</source>
        <translation>Inlay picture B</translation>
    </message>
    <message>
        <source>Incruster l&apos;image B</source>
        <translation>Inlay picture B</translation>
    </message>
    <message>
        <source>Veuillez patientez</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>calcul en cours</source>
        <translation>computing</translation>
    </message>
</context>
<context>
    <name>PictureTools::TInfoForm</name>
    <message>
        <source>Fichier</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Oui</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Inconnu</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Information Image</source>
        <translation>Picture Information</translation>
    </message>
    <message>
        <source>Sauvez d&apos;abord l&apos;image pour obtenir des informations</source>
        <translation>Save the picture first to get its information</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Fichier valide</source>
        <translation>Valid file</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>SubType</source>
        <translation>SubType</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Largeur</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Hauteur</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Couleurs</source>
        <translation>Colors</translation>
    </message>
    <message>
        <source>Bits par Pixel</source>
        <translation>Bits per pixel</translation>
    </message>
    <message>
        <source>Nbre image (s)</source>
        <translation>Number of images</translation>
    </message>
</context>
<context>
    <name>PictureTools::TNewImageForm</name>
    <message>
        <source>Nouvelle Image</source>
        <translation>New Picture</translation>
    </message>
    <message>
        <source>Largeur</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Hauteur</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Couleur du fond</source>
        <translation>Background color</translation>
    </message>
    <message>
        <source>Nombre de couleurs</source>
        <translation>Number of colors</translation>
    </message>
    <message>
        <source>2 Couleurs</source>
        <translation>2 colors</translation>
    </message>
    <message>
        <source>16 Couleurs</source>
        <translation>16 colors</translation>
    </message>
    <message>
        <source>256 Couleurs</source>
        <translation>256 colors</translation>
    </message>
    <message>
        <source>16 Millions Couleurs</source>
        <translation>16 million colors</translation>
    </message>
    <message>
        <source>Type de Palette</source>
        <translation>Palette type</translation>
    </message>
</context>
<context>
    <name>PictureTools::TOptionReadWriteForm</name>
    <message>
        <source>Options Lecture / Ecriture Images</source>
        <translation>Picture Read / Write Options</translation>
    </message>
    <message>
        <source>Général</source>
        <translation>General</translation>
    </message>
</context>
<context>
    <name>PictureTools::TPositionImageBForm</name>
    <message>
        <source>Position de l&apos;image B</source>
        <translation>Position of picture B</translation>
    </message>
    <message>
        <source>Gauche</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Haut</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Largeur</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Hauteur</source>
        <translation>Height</translation>
    </message>
</context>
<context>
    <name>PictureTools::TPreviewFiltreExpForm</name>
    <message>
        <source>Image Taille  1:1</source>
        <translation>Picture at 1:1</translation>
    </message>
    <message>
        <source>Avant</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>Après</source>
        <translation>After</translation>
    </message>
    <message>
        <source>Synchroniser déplacements</source>
        <translation>Synchronize scrolling</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>PictureTools::TSelectionSizeForm</name>
    <message>
        <source>Créer une sélection</source>
        <translation>Create a selection</translation>
    </message>
    <message>
        <source>Saisissez les dimensions de votre sélection.</source>
        <translation>Enter the size of your selection.</translation>
    </message>
    <message>
        <source>Bord Gauche :</source>
        <translation>Left edge:</translation>
    </message>
    <message>
        <source>Bord Haut :</source>
        <translation>Top edge:</translation>
    </message>
    <message>
        <source>Largeur :</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Hauteur :</source>
        <translation>Height:</translation>
    </message>
</context>
<context>
    <name>PictureTools::TSizeForm</name>
    <message>
        <source>&apos;%1&apos; n&apos;est pas une valeur numérique correcte</source>
        <translation>&apos;%1&apos; is not a valid number</translation>
    </message>
    <message>
        <source>Dimensionner l&apos;image</source>
        <translation>Resize the picture</translation>
    </message>
    <message>
        <source>Dimensions prédéfinies</source>
        <translation>Preset sizes</translation>
    </message>
    <message>
        <source>Dimensions Libres</source>
        <translation>Free size</translation>
    </message>
    <message>
        <source>Dimensions utilisateur</source>
        <translation>User size</translation>
    </message>
    <message>
        <source>Largeur</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Hauteur</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Maintenir les proportions</source>
        <translation>Keep proportions</translation>
    </message>
    <message>
        <source>avec le ratio de</source>
        <translation>with a ratio of</translation>
    </message>
    <message>
        <source>pour 1</source>
        <translation>to 1</translation>
    </message>
    <message>
        <source>Centrer l&apos;image</source>
        <translation>Center the picture</translation>
    </message>
</context>
<context>
    <name>PictureTools::TThumbDlgForm</name>
    <message>
        <source>Rotation Image</source>
        <translation>Rotate Picture</translation>
    </message>
    <message>
        <source>Indiquez un Angle (-360 à + 360°</source>
        <translation>Enter an angle (-360 to +360°</translation>
    </message>
    <message>
        <source>Voir</source>
        <translation>View</translation>
    </message>
</context>
<context>
    <name>PictureTools::TTransparentForm</name>
    <message>
        <source>Fusion d&apos;images</source>
        <translation>Picture Merge</translation>
    </message>
    <message>
        <source>Position Image B</source>
        <translation>Position of picture B</translation>
    </message>
    <message>
        <source>Positionner Image</source>
        <translation>Place picture</translation>
    </message>
    <message>
        <source>Fusion images</source>
        <translation>Merge pictures</translation>
    </message>
    <message>
        <source>Crée la fusion des deux images images</source>
        <translation>Merges the two pictures</translation>
    </message>
    <message>
        <source>Ajuster l&apos;image B au cadre</source>
        <translation>Fit picture B to the frame</translation>
    </message>
    <message>
        <source>Permet de retailler avec la souris l&apos;image B</source>
        <translation>Resizes picture B with the mouse</translation>
    </message>
    <message>
        <source>Couleur transparente</source>
        <translation>Transparent color</translation>
    </message>
    <message>
        <source>Détermine la couleur qui sera transparente.
Exemple : Si vous choisissez la couleur noire, tous les pixels noirs de l&apos;image ne seront plus visibles et donc remplacés par ceux de l&apos;image A. </source>
        <translation>Sets the color that will be transparent.
Example: if you choose black, every black pixel of the picture becomes invisible and is replaced by the pixel of picture A. </translation>
    </message>
    <message>
        <source>Degré</source>
        <translation>Degree</translation>
    </message>
    <message>
        <source>Règle le degré de transparence.
De 0 à 95 l&apos;image B est fusionnée vers l&apos;image A.
De -1  à -99  l&apos;image A est fusionnée vers l&apos;imageB</source>
        <translation>Sets the degree of transparency.
From 0 to 95 picture B is merged into picture A.
From -1 to -99 picture A is merged into picture B</translation>
    </message>
</context>
<context>
    <name>Prefs::ColourButton</name>
    <message>
        <source>&amp;Autres</source>
        <translation>&amp;Other</translation>
    </message>
</context>
<context>
    <name>Search::TPictavoSearchForm</name>
    <message>
        <source>Nom du fichier :</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>Types de fichiers :</source>
        <translation>File types:</translation>
    </message>
    <message>
        <source>Catégories :</source>
        <translation>Categories:</translation>
    </message>
    <message>
        <source>Mots clés :</source>
        <translation>Keywords:</translation>
    </message>
    <message>
        <source>Description :</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>à</source>
        <translation>to</translation>
    </message>
    <message>
        <source>au</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Critères de recherche</source>
        <translation>Search criteria</translation>
    </message>
    <message>
        <source>Fichier</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Mots clés</source>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>Avancés</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>Choisir les types de fichiers</source>
        <translation>Choose the file types</translation>
    </message>
    <message>
        <source>Tous</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Tous les types de fichiers</source>
        <translation>Every file type</translation>
    </message>
    <message>
        <source>Rechercher dans</source>
        <translation>Search in</translation>
    </message>
    <message>
        <source>Le fichier en cours</source>
        <translation>The current file</translation>
    </message>
    <message>
        <source>Autres fichiers</source>
        <translation>Other files</translation>
    </message>
    <message>
        <source>Disques ou répertoires</source>
        <translation>Disks or folders</translation>
    </message>
    <message>
        <source>Choisir les disques ou répertoires</source>
        <translation>Choose disks or folders</translation>
    </message>
    <message>
        <source>Tous les disques</source>
        <translation>Every disk</translation>
    </message>
    <message>
        <source>Inclure Les disques amovibles (Cdrom etc. absents)</source>
        <translation>Include removable disks (absent CD-ROMs etc.)</translation>
    </message>
    <message>
        <source>Inclure les albums</source>
        <translation>Include albums</translation>
    </message>
    <message>
        <source>Choisir parmi les catégories connues</source>
        <translation>Choose among the known categories</translation>
    </message>
    <message>
        <source>Choisir parmi les mots clés connus</source>
        <translation>Choose among the known keywords</translation>
    </message>
    <message>
        <source>Taille du fichier de</source>
        <translation>File size from</translation>
    </message>
    <message>
        <source>Largeur de</source>
        <translation>Width from</translation>
    </message>
    <message>
        <source>Hauteur de</source>
        <translation>Height from</translation>
    </message>
    <message>
        <source>Couleurs de</source>
        <translation>Colours from</translation>
    </message>
    <message>
        <source>Date du</source>
        <translation>Date from</translation>
    </message>
    <message>
        <source>Heure de</source>
        <translation>Time from</translation>
    </message>
    <message>
        <source>Types de fichiers</source>
        <translation>File types</translation>
    </message>
</context>
<context>
    <name>TBatchForm</name>
    <message>
        <source>Traitement par Lots</source>
        <translation>Batch Processing</translation>
    </message>
    <message>
        <source>Sélection Fichiers</source>
        <translation>File Selection</translation>
    </message>
    <message>
        <source>Format de conversion</source>
        <translation>Conversion format</translation>
    </message>
    <message>
        <source>Résolution image</source>
        <translation>Color resolution</translation>
    </message>
    <message>
        <source>Re-échantillonner</source>
        <translation>Resample</translation>
    </message>
    <message>
        <source>Filtres</source>
        <translation>Filters</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Destination</translation>
    </message>
    <message>
        <source>Image en cours :</source>
        <translation>Current picture:</translation>
    </message>
    <message>
        <source>Lancer la conversion</source>
        <translation>Start the conversion</translation>
    </message>
    <message>
        <source>Annuler la conversion</source>
        <translation>Cancel the conversion</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Toutes les Images</source>
        <translation>All pictures</translation>
    </message>
    <message>
        <source>Sélectionner tout</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Convertir les images avec le format :</source>
        <translation>Convert the pictures to the format:</translation>
    </message>
    <message>
        <source>Pas de changement.</source>
        <translation>No change.</translation>
    </message>
    <message>
        <source>2 Couleurs (1 bit par pixel)</source>
        <translation>2 colors (1 bit per pixel)</translation>
    </message>
    <message>
        <source>16 Couleurs (4 bits par pixel )</source>
        <translation>16 colors (4 bits per pixel)</translation>
    </message>
    <message>
        <source>256 Couleurs (8 bits par pixel (max 256 c.))</source>
        <translation>256 colors (8 bits per pixel, at most 256 c.)</translation>
    </message>
    <message>
        <source>16 Millions de couleurs (24 bits par pixel)</source>
        <translation>16 million colors (24 bits per pixel)</translation>
    </message>
    <message>
        <source>Noir et blanc</source>
        <translation>Black and white</translation>
    </message>
    <message>
        <source>Optimisée</source>
        <translation>Optimized</translation>
    </message>
    <message>
        <source>4 niveaux de gris</source>
        <translation>4 gray levels</translation>
    </message>
    <message>
        <source>4 gris système</source>
        <translation>4 system grays</translation>
    </message>
    <message>
        <source>16 niveaux de gris</source>
        <translation>16 gray levels</translation>
    </message>
    <message>
        <source>Système 16 couleurs</source>
        <translation>System 16 colors</translation>
    </message>
    <message>
        <source>236 niveaux de gris</source>
        <translation>236 gray levels</translation>
    </message>
    <message>
        <source>256 niveaux de gris</source>
        <translation>256 gray levels</translation>
    </message>
    <message>
        <source>Spéciale 125 couleurs</source>
        <translation>Special 125 colors</translation>
    </message>
    <message>
        <source>Spéciale 216 couleurs</source>
        <translation>Special 216 colors</translation>
    </message>
    <message>
        <source>Spéciale 252 couleurs</source>
        <translation>Special 252 colors</translation>
    </message>
    <message>
        <source>Inclure 16 coul. système </source>
        <translation>Include the 16 system colors </translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>RGB weighting</source>
        <translation>RGB weighting</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>Dimensions prédéfinies</source>
        <translation>Preset sizes</translation>
    </message>
    <message>
        <source>Dimensions Libres</source>
        <translation>Free size</translation>
    </message>
    <message>
        <source>Dimensions utilisateur</source>
        <translation>User size</translation>
    </message>
    <message>
        <source>Largeur</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Hauteur</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Maintenir les proportions</source>
        <translation>Keep proportions</translation>
    </message>
    <message>
        <source>Tout effacer</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>Assistant Filtres...</source>
        <translation>Filter Assistant...</translation>
    </message>
    <message>
        <source>Réglages libres</source>
        <translation>Free settings</translation>
    </message>
    <message>
        <source>&amp;Luminosité, Contraste, Gamma...</source>
        <translation>&amp;Brightness, Contrast, Gamma...</translation>
    </message>
    <message>
        <source>RGB couleurs: rouge, vert, bleu...</source>
        <translation>RGB colors: red, green, blue...</translation>
    </message>
    <message>
        <source>Accentuer détails...</source>
        <translation>Enhance details...</translation>
    </message>
    <message>
        <source>Pour activer les filtres, sélectionnez une image dans la page &quot;Sélection Fichiers&quot;.</source>
        <translation>To enable the filters, select a picture on the &quot;File Selection&quot; page.</translation>
    </message>
    <message>
        <source>Attention : les filtres sélectionnés seront appliqués avec les mêmes valeurs à toutes les images.</source>
        <translation>Warning: the selected filters are applied with the same values to every picture.</translation>
    </message>
    <message>
        <source>Conseil : Utilisez les filtres sur des images présentant les  mêmes caractéristiques,</source>
        <translation>Tip: use the filters on pictures that share the same characteristics,</translation>
    </message>
    <message>
        <source>provenant d&apos;une source unique comme un scanner par exemple.</source>
        <translation>coming from a single source such as a scanner.</translation>
    </message>
    <message>
        <source>Luminosité Contraste Gamma</source>
        <translation>Brightness Contrast Gamma</translation>
    </message>
    <message>
        <source>Rouge Vert Bleu</source>
        <translation>Red Green Blue</translation>
    </message>
    <message>
        <source>Écart type  Pourcentage</source>
        <translation>Deviation  Percentage</translation>
    </message>
    <message>
        <source>Destination des fichiers images :</source>
        <translation>Destination of the picture files:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Choisissez un répertoire de destination.</source>
        <translation>Choose a destination folder.</translation>
    </message>
</context>
<context>
    <name>TCalbrunMainForm</name>
    <message>
        <source>Filtre RGB</source>
        <translation>RGB filter</translation>
    </message>
    <message>
        <source>Rouge</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Vert</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Bleu</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Filtre CMY</source>
        <translation>CMY filter</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Jaune</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Filtre YCbCr</source>
        <translation>YCbCr filter</translation>
    </message>
    <message>
        <source>Filtre HLS</source>
        <translation>HLS filter</translation>
    </message>
    <message>
        <source>Teinte</source>
        <translation>Hue</translation>
    </message>
    <message>
        <source>Luminosité</source>
        <translation>Lightness</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Filtre HSV</source>
        <translation>HSV filter</translation>
    </message>
    <message>
        <source>Valeur</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Brillance, Contraste, Gamma</source>
        <translation>Brightness, Contrast, Gamma</translation>
    </message>
    <message>
        <source>Brillance</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Contraste</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>Nuancé de gris</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>Négatif</source>
        <translation>Negative</translation>
    </message>
    <message>
        <source>Accentuer Détails</source>
        <translation>Sharpen details</translation>
    </message>
    <message>
        <source>Ecart type</source>
        <translation>Standard deviation</translation>
    </message>
    <message>
        <source>Pourcentage</source>
        <translation>Percent</translation>
    </message>
    <message>
        <source>Accentuer</source>
        <translation>Sharpen</translation>
    </message>
    <message>
        <source>Adoucir</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Flou</source>
        <translation>Blur</translation>
    </message>
    <message>
        <source>Rayon</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Contours</source>
        <translation>Contours</translation>
    </message>
    <message>
        <source>Tous fichiers</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>&amp;Fichier</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Ouvrir...</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>&amp;Nouveau</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>Batch, Traitement par lots...</source>
        <translation>Batch processing...</translation>
    </message>
    <message>
        <source>&amp;Réouvrir</source>
        <translation>&amp;Re-Open</translation>
    </message>
    <message>
        <source>&amp;Sauver...</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Sauver sous...</source>
        <translation>S&amp;ave as...</translation>
    </message>
    <message>
        <source>Options Lecture / Ecriture Images</source>
        <translation>Read/write options</translation>
    </message>
    <message>
        <source>Sélectionner la source...</source>
        <translation>Select source...</translation>
    </message>
    <message>
        <source>Acquisition...(Scanner...)</source>
        <translation>Acquire...</translation>
    </message>
    <message>
        <source>Im&amp;primer</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Editer</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>Défaire</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Refaire</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Copier</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Coller (Remplace l&apos;image actuelle)</source>
        <translation>Paste as new image</translation>
    </message>
    <message>
        <source>Coller dans une sélection</source>
        <translation>Paste in selection</translation>
    </message>
    <message>
        <source>Positionner la sélection</source>
        <translation>Set selection position</translation>
    </message>
    <message>
        <source>Coller dans la sélection</source>
        <translation>Paste in selection</translation>
    </message>
    <message>
        <source>Sélectionner l&apos;image entière</source>
        <translation>Select full image</translation>
    </message>
    <message>
        <source>Créer une sélection...</source>
        <translation>Create a selection</translation>
    </message>
    <message>
        <source>Annuler Sélection</source>
        <translation>Cancel selection</translation>
    </message>
    <message>
        <source>&amp;Résolution Couleurs...</source>
        <translation>Color depth</translation>
    </message>
    <message>
        <source>Réechantilloner l&apos;image</source>
        <translation>Resample image</translation>
    </message>
    <message>
        <source>Redimensionner l&apos;image</source>
        <translation>Resize image</translation>
    </message>
    <message>
        <source>Crop (Conserve l&apos;intérieur de la sélection)</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>Ajouter une Bordure à  l&apos;image...</source>
        <translation>Add border to the image...</translation>
    </message>
    <message>
        <source>Fusionner deux images</source>
        <translation>Image fusion...</translation>
    </message>
    <message>
        <source>Incrustation d&apos;image</source>
        <translation>Image incrust...</translation>
    </message>
    <message>
        <source>Retournement horizontal</source>
        <translation>Flip horiz</translation>
    </message>
    <message>
        <source>Retournement vertical</source>
        <translation>Flip vert.</translation>
    </message>
    <message>
        <source>Informations Image</source>
        <translation>Image informations</translation>
    </message>
    <message>
        <source>Image Centrée dans le cadre</source>
        <translation>Center image</translation>
    </message>
    <message>
        <source>Couleur du cadre</source>
        <translation>Color outside</translation>
    </message>
    <message>
        <source>Fi&amp;ltres</source>
        <translation>Filters</translation>
    </message>
    <message>
        <source>Assistant Filtres...</source>
        <translation>Filters assistant</translation>
    </message>
    <message>
        <source>&amp;Brillance Contraste, Gamma...</source>
        <translation>&amp;Brightness, Contrast, Gamma...</translation>
    </message>
    <message>
        <source>Nuancé de &amp;gris...</source>
        <translation>Grayscaled...</translation>
    </message>
    <message>
        <source>&amp;Négatif...</source>
        <translation>Negative</translation>
    </message>
    <message>
        <source>Accentuer &amp;Détails...</source>
        <translation>Sharpen</translation>
    </message>
    <message>
        <source>&amp;Ajouter du bruit...</source>
        <translation>Add noise</translation>
    </message>
    <message>
        <source>Adouc&amp;ir...</source>
        <translation>Blur</translation>
    </message>
    <message>
        <source>&amp;Flou...</source>
        <translation>More blur</translation>
    </message>
    <message>
        <source>Effet&amp;s</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>Con&amp;tours...</source>
        <translation>Contours</translation>
    </message>
    <message>
        <source>Réduction contraste</source>
        <translation>Contraste reduction</translation>
    </message>
    <message>
        <source>Ondes</source>
        <translation>Waves</translation>
    </message>
    <message>
        <source>Tamis</source>
        <translation>Tamis</translation>
    </message>
    <message>
        <source>Lignes</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>&amp;Affichage</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Zoom... (Qualité du zoom)</source>
        <translation>Zoom... (Quality)</translation>
    </message>
    <message>
        <source>Rapide</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>Moyen</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Précis</source>
        <translation>Precise</translation>
    </message>
    <message>
        <source>Vue Normale 1:1</source>
        <translation>Normal view 1:1</translation>
    </message>
    <message>
        <source>Zoom avant</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Zoom arrière</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Saisir un &amp;facteur Zoom...</source>
        <translation>Zoom factor...</translation>
    </message>
    <message>
        <source>Ajustements de l&apos;image au cadre</source>
        <translation>Fitting the image to the frame</translation>
    </message>
    <message>
        <source>Aucun Ajustement</source>
        <translation>No fitting</translation>
    </message>
    <message>
        <source>Ajuster au cadre</source>
        <translation>Fit to the frame</translation>
    </message>
    <message>
        <source>Ajuster au cadre avec proportions</source>
        <translation>Fit to the frame keeping proportions</translation>
    </message>
    <message>
        <source>Réduire</source>
        <translation>Shrink</translation>
    </message>
    <message>
        <source>Reduire avec proportions</source>
        <translation>Shrink keeping proportions</translation>
    </message>
    <message>
        <source>Agrandir sans proportions</source>
        <translation>Enlarge</translation>
    </message>
    <message>
        <source>Agrandir avec proportions</source>
        <translation>Enlarge keeping proportions</translation>
    </message>
    <message>
        <source>Vue Plein Ecran</source>
        <translation>View full screen</translation>
    </message>
    <message>
        <source>Capturer l&apos;écran</source>
        <translation>Capture screen</translation>
    </message>
    <message>
        <source>Capturer une fenêtre ou un contrôle Windows</source>
        <translation>Capture a window or control</translation>
    </message>
    <message>
        <source>- Pour capturer, sélectionnez le type de capture </source>
        <translation>- To capture, choose the kind of capture </translation>
    </message>
    <message>
        <source>- Appuyez sur [ALT]+[F12] lorsque vous êtes prêt à capturer.</source>
        <translation>- Press [ALT]+[F12] when you are ready to capture.</translation>
    </message>
    <message>
        <source>Outils</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Barres d&apos;outils</source>
        <translation>Toolbars</translation>
    </message>
    <message>
        <source>Outils fichiers</source>
        <translation>Files tools</translation>
    </message>
    <message>
        <source>Outis sélection et zoom</source>
        <translation>Tool select and zooms</translation>
    </message>
    <message>
        <source>Outils peinture</source>
        <translation>Draw tools</translation>
    </message>
    <message>
        <source>Infos Version...</source>
        <translation>Version information...</translation>
    </message>
    <message>
        <source>Déplacer l&apos;image</source>
        <translation>Move the image</translation>
    </message>
    <message>
        <source>Outil sélection</source>
        <translation>Selection tool</translation>
    </message>
    <message>
        <source>Aperçu</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Editeur d&apos;images de Vistello, version %1</source>
        <translation>Vistello&apos;s image editor, version %1</translation>
    </message>
    <message>
        <source>Aucun scanner trouvé</source>
        <translation>No scanner found</translation>
    </message>
    <message>
        <source>Source :</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>Acquisition de l&apos;image</source>
        <translation>Acquiring image</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TFormDlgDir</name>
    <message>
        <source>Actualiser</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Détails</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Grandes icônes</source>
        <translation>Large icons</translation>
    </message>
    <message>
        <source>Liste</source>
        <translation>List</translation>
    </message>
    <message>
        <source>Monter d&apos;un niveau</source>
        <translation>Up one level</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Petites icônes</source>
        <translation>Small icons</translation>
    </message>
</context>
<context>
    <name>TMMViewerMainForm</name>
    <message>
        <source>No mixer present in the system !</source>
        <translation>No mixer present in the system !</translation>
    </message>
    <message>
        <source>Multimedia Viewer</source>
        <translation>Multimedia Viewer</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>PlayList</source>
        <translation>PlayList</translation>
    </message>
    <message>
        <source>Volumes</source>
        <translation>Volumes</translation>
    </message>
    <message>
        <source>Dossier parent</source>
        <translation>Parent folder</translation>
    </message>
    <message>
        <source>Nouveau dossier</source>
        <translation>New folder</translation>
    </message>
    <message>
        <source>Grandes icônes</source>
        <translation>Large icons</translation>
    </message>
    <message>
        <source>Petites icônes</source>
        <translation>Small icons</translation>
    </message>
    <message>
        <source>Liste</source>
        <translation>List</translation>
    </message>
    <message>
        <source>Détails</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Ajouter</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Ajoute les éléments sélectionnés à la playlist</source>
        <translation>Adds the selected items to the playlist</translation>
    </message>
    <message>
        <source>Enlever</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Enlève l&apos;éléments sélectionné de la playlist.</source>
        <translation>Removes the selected item from the playlist.</translation>
    </message>
    <message>
        <source>Descend l&apos;élément sélectionné d&apos;un niveau.</source>
        <translation>Moves the selected item down one place.</translation>
    </message>
    <message>
        <source>Remonte l&apos;élément sélectionné d&apos;un niveau</source>
        <translation>Moves the selected item up one place</translation>
    </message>
    <message>
        <source>Efface le contenu de la playlist.</source>
        <translation>Clears the playlist.</translation>
    </message>
    <message>
        <source>Jouer playlist</source>
        <translation>Play playlist</translation>
    </message>
    <message>
        <source>Joue la playlist.<byte value="xd"/>
Les fichiers multimédia de la playlist<byte value="xd"/>
seront lus.</source>
        <translation>Plays the playlist.</translation>
    </message>
    <message>
        <source>Fenêtre vidéos</source>
        <translation>Video window</translation>
    </message>
    <message>
        <source>Les videos de la playlist seront lues<byte value="xd"/>
dans une fenêtre séparée.<byte value="xd"/>
La vidéo sera redimensionnée<byte value="xd"/>
automatiquement.</source>
        <translation>The playlist videos will be played</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Volume:</translation>
    </message>
    <message>
        <source>Mute/Select:</source>
        <translation>Mute/Select:</translation>
    </message>
    <message>
        <source>Impossible de créer le dossier %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>Cette opération efface le contenu de la playlist</source>
        <translation>This clears the playlist</translation>
    </message>
</context>
<context>
    <name>TMainBrowserForm</name>
    <message>
        <source>&amp;Fichier</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Edition</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Opérations</source>
        <translation>&amp;Operations</translation>
    </message>
    <message>
        <source>&amp;Trier</source>
        <translation>&amp;Sort</translation>
    </message>
    <message>
        <source>&amp;Chercher</source>
        <translation>F&amp;ind</translation>
    </message>
    <message>
        <source>O&amp;ptions</source>
        <translation>O&amp;ptions</translation>
    </message>
    <message>
        <source>&amp;Aide</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Taille Vignettes</source>
        <translation>Thumbnails Size</translation>
    </message>
    <message>
        <source>Langue</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Scanner... (Scanne un disque ou un répertoire)</source>
        <translation>Scan... (Scan a disk or directories for images)</translation>
    </message>
    <message>
        <source>Ouvrir un album</source>
        <translation>Open album</translation>
    </message>
    <message>
        <source>Sauver Album (vignettes uniquement)</source>
        <translation>Save an album (Thumbnails only)</translation>
    </message>
    <message>
        <source>Mise en page...</source>
        <translation>Page setup...</translation>
    </message>
    <message>
        <source>Prévisualisation de l&apos;impression...</source>
        <translation>Print preview...</translation>
    </message>
    <message>
        <source>Imprimer vignettes</source>
        <translation>Print thumbnails</translation>
    </message>
    <message>
        <source>Rafraîchir</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Nouveau dossier</source>
        <translation>New folder</translation>
    </message>
    <message>
        <source>Ouvrir dossier</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Copier dossier</source>
        <translation>Copy folder</translation>
    </message>
    <message>
        <source>Couper dossier</source>
        <translation>Cut folder</translation>
    </message>
    <message>
        <source>Coller dossier</source>
        <translation>Paste folder</translation>
    </message>
    <message>
        <source>Effacer dossier</source>
        <translation>Delete folder</translation>
    </message>
    <message>
        <source>Propriétés dossier</source>
        <translation>Folder properties</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Copier dans presse-papier</source>
        <translation>Clipboard copy</translation>
    </message>
    <message>
        <source>Voir Explorer</source>
        <translation>View Explorer</translation>
    </message>
    <message>
        <source>Voir Image</source>
        <translation>View image</translation>
    </message>
    <message>
        <source>Vue plein écran</source>
        <translation>View full screen</translation>
    </message>
    <message>
        <source>Fonctions</source>
        <translation>Functions</translation>
    </message>
    <message>
        <source>Informations</source>
        <translation>Informations</translation>
    </message>
    <message>
        <source>Lecteur multimédia</source>
        <translation>Multimedia viewer</translation>
    </message>
    <message>
        <source>Tout sélectionner</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Tout déselectionner</source>
        <translation>De-Select all</translation>
    </message>
    <message>
        <source>Tri ascendant</source>
        <translation>Ascending sort</translation>
    </message>
    <message>
        <source>Tri descendant</source>
        <translation>Descending sort</translation>
    </message>
    <message>
        <source>par Nom</source>
        <translation>by Name</translation>
    </message>
    <message>
        <source>par Date</source>
        <translation>by Date</translation>
    </message>
    <message>
        <source>par Taille du fichier</source>
        <translation>by File size</translation>
    </message>
    <message>
        <source>par Type</source>
        <translation>by Type</translation>
    </message>
    <message>
        <source>par Profondeur de couleurs</source>
        <translation>by Color depth</translation>
    </message>
    <message>
        <source>par Taille Image</source>
        <translation>by Image size</translation>
    </message>
    <message>
        <source>par Largeur image</source>
        <translation>by Image width</translation>
    </message>
    <message>
        <source>par Hauteur image</source>
        <translation>by Image height</translation>
    </message>
    <message>
        <source>par Catégorie</source>
        <translation>by Category</translation>
    </message>
    <message>
        <source>par Mot clé 1</source>
        <translation>by Keyword 1</translation>
    </message>
    <message>
        <source>par Mot clé 2</source>
        <translation>by Keyword 2</translation>
    </message>
    <message>
        <source>Aucun</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Rechercher...</source>
        <translation>Find...</translation>
    </message>
    <message>
        <source>Rester au dessus</source>
        <translation>Stay on Top</translation>
    </message>
    <message>
        <source>Préférences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Ajouter au menu Explorateur</source>
        <translation>Add to the Explorer menu</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>A propos...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Assigner Thème et mots clés</source>
        <translation>Assign category and keywords</translation>
    </message>
    <message>
        <source>Renommer image...</source>
        <translation>Rename image...</translation>
    </message>
    <message>
        <source>Renommer plusieurs images...</source>
        <translation>Rename several images...</translation>
    </message>
    <message>
        <source>Editeur par defaut</source>
        <translation>Default editor</translation>
    </message>
    <message>
        <source>Ouvrir dans Calbrun</source>
        <translation>Open in Calbrun</translation>
    </message>
    <message>
        <source>Quick&apos; Retouch</source>
        <translation>Quick&apos; Retouch</translation>
    </message>
    <message>
        <source>Traitement par lots</source>
        <translation>Batch processing</translation>
    </message>
    <message>
        <source>Changer la résolution couleurs</source>
        <translation>Change color resolution</translation>
    </message>
    <message>
        <source>Redimensionner l&apos;image</source>
        <translation>Resize image</translation>
    </message>
    <message>
        <source>Reconstruire le fichier vignettes en cours</source>
        <translation>Rebuild thumbnails for actual directory</translation>
    </message>
    <message>
        <source>Compacter le fichier vignettes</source>
        <translation>Defrag and compact thumbnails storage file</translation>
    </message>
    <message>
        <source>Effacer le fichier vignettes en cours</source>
        <translation>Delete thumbnails</translation>
    </message>
    <message>
        <source>Supprimer les vignettes des répertoires sélectionnés</source>
        <translation>Delete thumbnails from selected directories</translation>
    </message>
    <message>
        <source>Ajuster l&apos;image au cadre</source>
        <translation>Fit image to frame</translation>
    </message>
    <message>
        <source>Explorer</source>
        <translation>Explorer</translation>
    </message>
    <message>
        <source>Copier</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Voir image</source>
        <translation>View image</translation>
    </message>
    <message>
        <source>Plein Ecran</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Infos</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>Sons, videos</source>
        <translation>Sounds, videos</translation>
    </message>
    <message>
        <source>Afficher ou masquer l&apos;explorateur (F6)</source>
        <translation>Show or hide the explorer (F6)</translation>
    </message>
    <message>
        <source>Mettre à jour les vignettes du dossier (F5)</source>
        <translation>Update the folder&apos;s thumbnails (F5)</translation>
    </message>
    <message>
        <source>Copier l&apos;image dans le presse-papier (Ctrl+C)</source>
        <translation>Copy the image to the clipboard (Ctrl+C)</translation>
    </message>
    <message>
        <source>Afficher ou masquer l&apos;image (F7)</source>
        <translation>Show or hide the image (F7)</translation>
    </message>
    <message>
        <source>Voir l&apos;image en plein écran (F8)</source>
        <translation>View the image full screen (F8)</translation>
    </message>
    <message>
        <source>Fonctions des vignettes (F9)</source>
        <translation>Thumbnail functions (F9)</translation>
    </message>
    <message>
        <source>Afficher ou masquer les informations (F10)</source>
        <translation>Show or hide the file information (F10)</translation>
    </message>
    <message>
        <source>Lecteur de sons et de vidéos (F11)</source>
        <translation>Sound and video player (F11)</translation>
    </message>
    <message>
        <source>Corbeille : envoyer les fichiers sélectionnés à la corbeille</source>
        <translation>Trash: move the selected files to the trash</translation>
    </message>
    <message>
        <source>Appuyez pour voir l&apos;explorer dans une fenêtre séparée</source>
        <translation>Press to see the explorer in a separate window</translation>
    </message>
    <message>
        <source>Taille des vignettes</source>
        <translation>Thumbnail size</translation>
    </message>
    <message>
        <source>Espacement des vignettes</source>
        <translation>Thumbnail spacing</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Cellules 3D</source>
        <translation>3D cells</translation>
    </message>
    <message>
        <source>MAJ automatique</source>
        <translation>Automatic update</translation>
    </message>
    <message>
        <source>Vignettes:</source>
        <translation>Thumbnails:</translation>
    </message>
    <message>
        <source>Infos fichier</source>
        <translation>File info</translation>
    </message>
    <message>
        <source>Renommer</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Thèmes:</source>
        <translation>Categories:</translation>
    </message>
    <message>
        <source>Ajouter un thème</source>
        <translation>Add a category</translation>
    </message>
    <message>
        <source>Retirer le thème</source>
        <translation>Remove the category</translation>
    </message>
    <message>
        <source>Mot clés:</source>
        <translation>Keywords:</translation>
    </message>
    <message>
        <source>Ajouter un mot clé</source>
        <translation>Add a keyword</translation>
    </message>
    <message>
        <source>Retirer le mot clé</source>
        <translation>Remove the keyword</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Valider</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Vue secondaire</source>
        <translation>Second view</translation>
    </message>
</context>
<context>
    <name>TMediaPlayerBar</name>
    <message>
        <source>Lecture</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Arrêt</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Suivant</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Précédent</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Avancer</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Reculer</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Éjecter</source>
        <translation>Eject</translation>
    </message>
</context>
<context>
    <name>TPagePrintPreviewForm</name>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Déplacer la page</source>
        <translation>Move the page</translation>
    </message>
    <message>
        <source>Impression en cours...</source>
        <translation>Printing...</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Largeur de page</source>
        <translation>Page width</translation>
    </message>
    <message>
        <source>Page entière</source>
        <translation>Whole page</translation>
    </message>
    <message>
        <source>Page précédente</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>Page suivante</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>Prévisualisation impression</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>Vous avez annulé l&apos;impression</source>
        <translation>You cancelled printing</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Zoom : clic gauche pour agrandir, clic droit pour réduire</source>
        <translation>Zoom: left click to enlarge, right click to reduce</translation>
    </message>
    <message>
        <source>il n&apos;y a rien à imprimer</source>
        <translation>There is nothing to print</translation>
    </message>
</context>
<context>
    <name>TPictavoSetUpForm</name>
    <message>
        <source>Ce fichier n&apos;est pas un programme exécutable.</source>
        <translation>This file is not an executable program.</translation>
    </message>
    <message>
        <source>Applications (*)</source>
        <translation>Applications (*)</translation>
    </message>
    <message>
        <source>Préférences</source>
        <translation>Preference</translation>
    </message>
    <message>
        <source>Général</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Vignettes</source>
        <translation>Thumbnails</translation>
    </message>
    <message>
        <source>Editeur d&apos;images par défaut (appelé par un double click)</source>
        <translation>Default image editor (called with double click)</translation>
    </message>
    <message>
        <source>Afficher le libellé des boutons</source>
        <translation>show Buttons labels</translation>
    </message>
    <message>
        <source>Désactiver mise à jour à chaque ouverture</source>
        <translation>Desactivate automatic directory update</translation>
    </message>
    <message>
        <source>Si cette case est cochée,
le programme ne vérifie pas les fichiers 
à l&apos;ouverture du répertoire et les
éventuels changements ne seront 
pas reflétés.
Vous pourrez faire cette mise à jour
manuellement en appuyant sur le
bouton &quot;Rafraîchir&quot; ou sur F5.</source>
        <translation>if checked,
there is no verification for new or updated files
Changes are not reflected.
You can press F5 to update diectory.</translation>
    </message>
    <message>
        <source>Ajouter Vistello au menu Explorateur</source>
        <translation>Add to the Explorer context menu</translation>
    </message>
    <message>
        <source>Ajoute une ligne au menu contextuel
de Explorateur</source>
        <translation>Add a line to the Explorer context menu</translation>
    </message>
    <message>
        <source>Grille d&apos;affichage vignettes</source>
        <translation>Thumbnails grid</translation>
    </message>
    <message>
        <source>Couleur fond griile d&apos;affichage:</source>
        <translation>Grid color</translation>
    </message>
    <message>
        <source>Couleur sélection vignette:</source>
        <translation>Selection color</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Créer les vignettes avec une taille de</source>
        <translation>Create thumbnails with a size of</translation>
    </message>
    <message>
        <source>Stocker les vignettes au format</source>
        <translation>Store thumbnails with format:</translation>
    </message>
    <message>
        <source>Réduire vignettes à 256 couleurs</source>
        <translation>Reduce thumbnails to 256 colors</translation>
    </message>
    <message>
        <source>Défaut</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Utiliser les vignettes incluses dans les fichiers</source>
        <translation>Use the thumbnails stored in the files</translation>
    </message>
    <message>
        <source>Plus rapide : la vignette est faite de l&apos;aperçu que
l&apos;appareil a rangé dans le fichier, s&apos;il a la
forme et la taille de l&apos;image.
Décochez si des images retouchées montrent
encore leur ancien aspect.</source>
        <translation>Faster: the thumbnail is made from the preview
the camera stored in the file, when it has the
shape and size of the picture.
Uncheck if retouched pictures still show
their former look.</translation>
    </message>
</context>
<context>
    <name>TPictavoSplashForm</name>
    <message>
        <source>Ce programme est fourni tel quel, sans garantie d&apos;aucune sorte. Faites des copies de vos images avant de les modifier.</source>
        <translation>This program is provided as is, without warranty of any kind. Keep copies of your pictures before changing them.</translation>
    </message>
</context>
<context>
    <name>TPrintSetUpPageForm</name>
    <message>
        <source>&amp;Bas</source>
        <translation>&amp;Bottom</translation>
    </message>
    <message>
        <source>&amp;Droite</source>
        <translation>&amp;Right</translation>
    </message>
    <message>
        <source>&amp;Gauche</source>
        <translation>&amp;Left</translation>
    </message>
    <message>
        <source>&amp;Haut</source>
        <translation>&amp;Top</translation>
    </message>
    <message>
        <source>&amp;Imprimer l&apos;index</source>
        <translation>&amp;Print the index</translation>
    </message>
    <message>
        <source>Config.imprimante</source>
        <translation>Printer set-up</translation>
    </message>
    <message>
        <source>Fonte titre...</source>
        <translation>Title font...</translation>
    </message>
    <message>
        <source>Marges</source>
        <translation>Margins</translation>
    </message>
    <message>
        <source>Millimètre</source>
        <translation>Millimetre</translation>
    </message>
    <message>
        <source>Optimiser colonnes</source>
        <translation>Optimise columns</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>Paysage</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Pouce</source>
        <translation>Inch</translation>
    </message>
    <message>
        <source>Titre de page</source>
        <translation>Page title</translation>
    </message>
    <message>
        <source>Unité</source>
        <translation>Unit</translation>
    </message>
</context>
<context>
    <name>TReportInfoForm</name>
    <message>
        <source>Rapport de vérification du livre</source>
        <translation>Verification report</translation>
    </message>
    <message>
        <source>&amp;Fichier</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Nouveau</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Ouvrir</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>&amp;Fermer</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>&amp;Sauver</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Sau&amp;ver sous...</source>
        <translation>Save &amp;as...</translation>
    </message>
    <message>
        <source>&amp;Imprimer</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>&amp;Configuration Imprimante</source>
        <translation>P&amp;rinter Setup</translation>
    </message>
    <message>
        <source>&amp;Quitter</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Edition</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>Couper</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>&amp;Copier</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>&amp;Coller</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>&amp;Effacer</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>&amp;Tout sélectionner</source>
        <translation>Select &amp;all</translation>
    </message>
    <message>
        <source>&amp;Caractères</source>
        <translation>&amp;Characters</translation>
    </message>
    <message>
        <source>&amp;Fonte...</source>
        <translation>&amp;Font...</translation>
    </message>
    <message>
        <source>&amp;Gauche</source>
        <translation>&amp;Left</translation>
    </message>
    <message>
        <source>&amp;Droit</source>
        <translation>&amp;Right</translation>
    </message>
    <message>
        <source>&amp;Centrer</source>
        <translation>&amp;Center</translation>
    </message>
    <message>
        <source>&amp;Retour à la ligne</source>
        <translation>&amp;Word wrap</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Ouvrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Enregistrer sous</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Configuration imprimante</source>
        <translation>Printer setup</translation>
    </message>
    <message>
        <source>Défaire</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Copier</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Coller</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Fichiers Texte (*.txt);;Tous fichiers (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Sans nom</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>est en lecture seule</source>
        <translation>is read-only</translation>
    </message>
    <message>
        <source>L&apos;impression ne peut pas commencer</source>
        <translation>Printing cannot start</translation>
    </message>
</context>
<context>
    <name>TScreenVideoViewForm</name>
    <message>
        <source>proportionnelle</source>
        <translation>proportional</translation>
    </message>
    <message>
        <source>Taille normale</source>
        <translation>Normal size</translation>
    </message>
    <message>
        <source>Ajuster à la fenêtre</source>
        <translation>Fit to window</translation>
    </message>
</context>
<context>
    <name>TViewScreenForm</name>
    <message>
        <source>Voir Nom image</source>
        <translation>Show picture name</translation>
    </message>
    <message>
        <source>&apos;%1&apos; n&apos;est pas un nombre entier valide</source>
        <translation>&apos;%1&apos; is not a valid whole number</translation>
    </message>
</context>
</TS>
